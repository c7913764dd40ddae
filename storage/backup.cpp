#include "storage/backup.hpp"

#include "frame/shell_texts.hpp"
#include "frame/utf8.hpp"
#include "storage/ini_text.hpp"
#include "storage/save_notice.hpp"

namespace pelmora {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t shown_line_length = 40;

using ini_text::trim;

// A control character other than the tab and the line ends: no text file
// that a person or the app writes holds one.
bool has_control_character(std::string_view line) {
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r') || u == 0x7F) return true;
    }
    return false;
}

std::string too_large() {
    return fill(shell_text::backup_too_large, {{"megabytes", std::to_string(largest_backup >> 20)}});
}

std::string line_problem(shell_text what, std::size_t number, std::string_view line) {
    return fill(what, {{"line", std::to_string(number)}, {"text", printable(line, shown_line_length)}});
}

}  // namespace

std::optional<std::string> backup_problem(std::string_view bytes) {
    if (bytes.empty()) return std::string(text_of(shell_text::backup_empty));
    if (bytes.size() > largest_backup) return too_large();
    if (bytes.substr(0, byte_order_mark.size()) == byte_order_mark)
        bytes.remove_prefix(byte_order_mark.size());

    bool in_section = false;
    bool has_save1 = false;
    std::size_t number = 0;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view raw = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        ++number;
        // Checked as bytes first: a binary file is told as such, not by its
        // first odd line.
        if (!is_utf8(raw) || has_control_character(raw))
            return fill(shell_text::backup_not_text, {{"line", std::to_string(number)}});
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view after = close == std::string_view::npos
                                               ? std::string_view()
                                               : trim(line.substr(close + 1));
            if (close == std::string_view::npos ||
                !(after.empty() || after.front() == ';' || after.front() == '#'))
                return line_problem(shell_text::backup_bad_section, number, raw);
            in_section = true;
            if (trim(line.substr(1, close - 1)) == "save1") has_save1 = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || trim(line.substr(0, equals)).empty())
            return line_problem(shell_text::backup_not_a_key, number, raw);
        if (!in_section) return line_problem(shell_text::backup_key_before_section, number, raw);
    }
    if (!has_save1) return std::string(text_of(shell_text::backup_no_save1));
    return std::nullopt;
}

std::optional<std::string> read_backup_file(file_layer& files, const std::filesystem::path& file,
                                            std::string& problem) {
    const file_stamp stamp = files.stat(file);
    if (stamp.exists && stamp.size > largest_backup) {
        problem = too_large();
        return std::nullopt;
    }
    std::error_code error;
    std::optional<std::string> bytes = files.read_whole(file, error);
    if (bytes) return bytes;
    if (error == std::errc::no_such_file_or_directory)
        problem = text_of(shell_text::backup_missing);
    else if (error == std::errc::is_a_directory)
        problem = text_of(shell_text::backup_is_folder);
    else
        problem = fill(shell_text::backup_unreadable, {{"reason", error.message()}});
    return std::nullopt;
}

restore_result restore_backup(ini_file_store& store, std::string_view bytes,
                              std::string_view from) {
    restore_result result;
    const std::string name(from);
    if (const auto problem = backup_problem(bytes)) {
        result.message = fill(shell_text::not_restored, {{"file", name}, {"reason", *problem}});
        return result;
    }
    const std::filesystem::path keep_as = store.file().parent_path() / before_restore_name;
    const ini_file_store::replacement done = store.replace_file(bytes, keep_as);
    const auto cause = [&] { return save_problem_cause(done.error); };
    using step = ini_file_store::replacement::step;
    switch (done.failed) {
        case step::none: break;
        case step::reading_current:
            result.message = fill(shell_text::not_restored_current_unreadable,
                                  {{"file", name}, {"reason", cause()}});
            return result;
        case step::keeping_current:
            result.message = fill(shell_text::not_restored_current_not_kept,
                                  {{"file", name}, {"kept", before_restore_name}, {"reason", cause()}});
            return result;
        case step::writing_new:
            result.message =
                fill(shell_text::not_restored_not_written, {{"file", name}, {"reason", cause()}});
            return result;
    }
    result.restored = true;
    result.kept_previous = done.kept_current;
    result.message = done.kept_current ? fill(shell_text::restored_keeping,
                                              {{"file", name}, {"kept", before_restore_name}})
                                       : fill(shell_text::restored, {{"file", name}});
    return result;
}

}  // namespace pelmora
