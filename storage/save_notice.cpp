#include "storage/save_notice.hpp"

#include <cerrno>

#include "storage/file_layer.hpp"

namespace pelmora {

std::string save_problem_cause(std::error_code why) {
    using std::errc;
    if (why == save_file_error::not_a_regular_file) return "savedata.ini is not a regular file";
    if (why == save_file_error::too_large) return "savedata.ini is larger than 256 MB";
    if (why == save_file_error::storage_full) return "the browser's storage for this page is full";
    if (why == save_file_error::dangling_link)
        return "savedata.ini is a link to a file that does not exist";
    if (why == save_file_error::is_a_link) return "the file is a link, which Pelmora leaves alone";
    if (why == errc::no_space_on_device || why.value() == EDQUOT) return "the disk is full";
    if (why == errc::read_only_file_system) return "the disk is read-only";
    if (why == errc::permission_denied || why == errc::operation_not_permitted)
        return "Pelmora is not allowed to use its data folder";
    if (why == errc::is_a_directory) return "savedata.ini is a folder";
    if (why == errc::no_such_file_or_directory || why == errc::not_a_directory)
        return "its data folder is missing";
    if (why == errc::too_many_symbolic_link_levels) return "savedata.ini is a loop of links";
    if (why == errc::io_error) return "the disk reported an error";
    std::string text = why ? why.message() : "an unknown error";
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string save_problem_message(const save_problem& problem) {
    const std::string cause = save_problem_cause(problem.why);
    if (problem.what == save_problem::kind::read)
        return "Your saved progress could not be read: " + cause +
               ". It is left as it is, and nothing is saved over it.";
    return "Your progress could not be saved: " + cause + ".";
}

std::string changes_lost_message(const save_problem& problem) {
    return "Your last changes could not be saved as Pelmora closed: " +
           save_problem_cause(problem.why) + ". They are lost; the save file keeps what it held.";
}

void save_notice::save_failed(const save_problem& problem) {
    if (report_) report_(problem, save_problem_cause(problem.why));
    if (told_) return;
    told_ = true;
    messages_.show_message(save_problem_message(problem));
}

std::string day_count_repair_message(const day_count_repair& repair) {
    return "Your count of training days could not be used, so it was counted again from your "
           "history: " + std::to_string(repair.written) +
           " days. No day of your history was written over.";
}

void save_notice::repaired(const day_count_repair& repair) {
    if (repair_report_) repair_report_(repair);
    messages_.show_message(day_count_repair_message(repair));
}

}  // namespace pelmora
