/*
 * Turns the error code of a failed read or write of the save file into a sentence for the user and
 * shows it. The cause is found first as a phrase, then filled into the text for a read, a write or
 * changes lost. A failure reaches the platform's report whenever one is set, but the user just
 * while told_ is unset. Repairs of the day count leave told_ alone, so they neither silence a
 * failure message nor are silenced by one.
 */
#include "storage/save_notice.hpp"

#include <cerrno>

#include "frame/shell_texts.hpp"
#include "storage/file_layer.hpp"

namespace pelmora {

std::string save_problem_cause(std::error_code why) {
    using std::errc;
    const auto told = [](shell_text cause) { return std::string(text_of(cause)); };
    if (why == save_file_error::not_a_regular_file) return told(shell_text::cause_not_regular);
    if (why == save_file_error::too_large) return told(shell_text::cause_too_large);
    if (why == save_file_error::storage_full) return told(shell_text::cause_storage_full);
    if (why == save_file_error::dangling_link) return told(shell_text::cause_dangling_link);
    if (why == save_file_error::is_a_link) return told(shell_text::cause_is_link);
    // std::errc has no name for an exceeded quota, so the raw number is compared, whatever the
    // category. The store's own codes are tested above, so none of those can be taken for a quota
    // here.
    if (why == errc::no_space_on_device || why.value() == EDQUOT) return told(shell_text::cause_disk_full);
    if (why == errc::read_only_file_system) return told(shell_text::cause_read_only);
    if (why == errc::permission_denied || why == errc::operation_not_permitted)
        return told(shell_text::cause_not_allowed);
    if (why == errc::is_a_directory) return told(shell_text::cause_is_folder);
    if (why == errc::no_such_file_or_directory || why == errc::not_a_directory)
        return told(shell_text::cause_folder_missing);
    if (why == errc::too_many_symbolic_link_levels) return told(shell_text::cause_link_loop);
    if (why == errc::io_error) return told(shell_text::cause_disk_error);
    // Any other: the system's own words, as the middle of a sentence.
    std::string text = why ? why.message() : told(shell_text::cause_unknown);
    // The range is plain ASCII, so the first byte of an accented letter stays as it is: "Invalid
    // argument" becomes "invalid argument".
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string save_problem_message(const save_problem& problem) {
    const std::string cause = save_problem_cause(problem.why);
    return fill(problem.what == save_problem::kind::read ? shell_text::save_unreadable
                                                         : shell_text::save_not_saved,
                {{"reason", cause}});
}

std::string changes_lost_message(const save_problem& problem) {
    return fill(shell_text::changes_lost, {{"reason", save_problem_cause(problem.why)}});
}

void save_notice::save_failed(const save_problem& problem) {
    if (report_) report_(problem, save_problem_cause(problem.why));
    if (told_) return;
    // Set before the message is shown, so a failure that arrives while show_message still runs
    // opens no second one.
    told_ = true;
    messages_.show_message(save_problem_message(problem));
}

std::string day_count_repair_message(const day_count_repair& repair) {
    return fill(shell_text::day_count_repaired, {{"days", std::to_string(repair.written)}});
}

void save_notice::repaired(const day_count_repair& repair) {
    if (repair_report_) repair_report_(repair);
    messages_.show_message(day_count_repair_message(repair));
}

}  // namespace pelmora
