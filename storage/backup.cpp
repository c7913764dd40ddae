/*
 * Checks that bytes can stand as the save file and has the store swap them in, turning each way
 * this can fail into a message for the user. Bytes may come from read_backup_file or from
 * elsewhere; restore_backup runs backup_problem on them itself, so a caller need not have done so,
 * and nothing reaches the store before that check passes. The names of numbered copies are built
 * in one place, which both the restore and the preview of its next name go through.
 */
#include "storage/backup.hpp"

#include "frame/shell_texts.hpp"
#include "frame/utf8.hpp"
#include "storage/ini_text.hpp"
#include "storage/save_notice.hpp"

namespace pelmora {
namespace {

constexpr std::size_t shown_line_length = 40;

// A control character other than the tab and the line ends: no text file
// that a person or the app writes holds one.
bool has_control_character(std::string_view line) {
    for (const char c : line) {
        // A plain char may be signed; a byte such as 0xC3 would then be negative, count as below
        // 0x20 and make an accented letter a control character.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r') || u == 0x7F) return true;
    }
    return false;
}

std::string too_large() {
    // The limit is in bytes: 16777216 shifted right by 20 is told as 16.
    return fill(shell_text::backup_too_large, {{"megabytes", std::to_string(largest_backup >> 20)}});
}

std::string line_problem(shell_text what, std::size_t number, std::string_view line) {
    return fill(what, {{"line", std::to_string(number)}, {"text", printable(line, shown_line_length)}});
}

}  // namespace

std::optional<std::string> backup_problem(std::string_view bytes) {
    if (bytes.empty()) return std::string(text_of(shell_text::backup_empty));
    if (bytes.size() > largest_backup) return too_large();
    bool in_section = false;
    bool has_save1 = false;
    std::optional<std::string> problem;
    // The callback answers false as soon as problem is set, so the user hears of the first faulty
    // line.
    ini_text::for_each_line(bytes, [&](const ini_text::line& line) {
        // Checked as bytes first: a binary file is told as such, not by its
        // first odd line.
        if (!is_utf8(line.raw) || has_control_character(line.raw)) {
            problem = fill(shell_text::backup_not_text, {{"line", std::to_string(line.number)}});
            return false;
        }
        const ini_text::line_parts parts = ini_text::parts_of(line.text);
        const std::string_view after = parts.after;
        const auto fault = [&](shell_text what) {
            problem = line_problem(what, line.number, line.raw);
        };
        using kind = ini_text::line_parts::kind;
        switch (parts.what) {
            case kind::nothing: break;
            case kind::section:
                // Only a comment may follow the header: an after of "; old" passes, one of "x"
                // does not.
                if (!(after.empty() || after.front() == ';' || after.front() == '#')) {
                    fault(shell_text::backup_bad_section);
                    break;
                }
                in_section = true;
                if (parts.name == "save1") has_save1 = true;
                break;
            case kind::unclosed_section: fault(shell_text::backup_bad_section); break;
            case kind::not_a_key: fault(shell_text::backup_not_a_key); break;
            case kind::key:
                // in_section is never cleared, so this can only hit keys above the first good
                // header.
                if (!in_section) fault(shell_text::backup_key_before_section);
                break;
        }
        return !problem;
    });
    if (problem) return problem;
    // Reached only when no line was at fault, so a faulty line is told before a missing section.
    if (!has_save1) return std::string(text_of(shell_text::backup_no_save1));
    return std::nullopt;
}

std::optional<std::string> read_backup_file(file_layer& files, const std::filesystem::path& file,
                                            std::string& problem) {
    const file_stamp stamp = files.stat(file);
    // The file layer's own limit is far higher, so without this a 100 MB file would be read whole
    // before being refused. An absent file passes on to read_whole, whose error names the cause.
    if (stamp.exists && stamp.size > largest_backup) {
        problem = too_large();
        return std::nullopt;
    }
    std::error_code error;
    std::optional<std::string> bytes = files.read_whole(file, error);
    if (bytes) return bytes;
    // Errors of the save file category match neither condition, even where the numbers agree, and
    // are told by their own message.
    if (error == std::errc::no_such_file_or_directory)
        problem = text_of(shell_text::backup_missing);
    else if (error == std::errc::is_a_directory)
        problem = text_of(shell_text::backup_is_folder);
    else
        problem = fill(shell_text::backup_unreadable, {{"reason", error.message()}});
    return std::nullopt;
}

std::string kept_copy_name(unsigned n) {
    return std::string(before_restore_name) + "-" + std::to_string(n);
}

bool is_kept_copy_name(std::string_view name) {
    if (!name.starts_with(before_restore_name)) return false;
    name.remove_prefix(before_restore_name.size());
    if (name.empty()) return true;
    // A lone "-" must fail here: the loop below would find nothing to reject and accept it.
    if (name.size() < 2 || name.front() != '-') return false;
    for (const char c : name.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

std::string next_kept_copy_name(file_layer& files, const std::filesystem::path& data_folder) {
    for (unsigned n = 1;; ++n) {
        const std::string name = kept_copy_name(n);
        // Takes the first gap, not the number after the highest: with -1 and -3 present the answer
        // is -2. The check against ~0u ends the search where ++n would wrap to 0.
        if (!files.stat(data_folder / name).exists || n == ~0u) return name;
    }
}

restore_result restore_backup(ini_file_store& store, std::string_view bytes,
                              std::string_view from) {
    restore_result result;
    const std::string name(from);
    if (const auto problem = backup_problem(bytes)) {
        result.message = fill(shell_text::not_restored, {{"file", name}, {"reason", *problem}});
        return result;
    }
    const std::filesystem::path folder = store.file().parent_path();
    const ini_file_store::replacement done =
        store.replace_file(bytes, [&folder](unsigned n) { return folder / kept_copy_name(n); });
    const auto cause = [&] { return save_problem_cause(done.error); };
    using step = ini_file_store::replacement::step;
    // Each failed step returns with restored still false; only none goes on to the success below.
    switch (done.failed) {
        case step::none: break;
        case step::reading_current:
            result.message = fill(shell_text::not_restored_current_unreadable,
                                  {{"file", name}, {"reason", cause()}});
            return result;
        case step::keeping_current:
            result.message = fill(shell_text::not_restored_current_not_kept,
                                  {{"file", name},
                                   {"kept", done.kept_as.filename().string()},
                                   {"reason", cause()}});
            return result;
        case step::writing_new:
            result.message =
                fill(shell_text::not_restored_not_written, {{"file", name}, {"reason", cause()}});
            return result;
    }
    result.restored = true;
    result.kept_previous = done.kept_current;
    if (done.kept_current) {
        result.kept_as = done.kept_as.filename().string();
        // The name on a line of its own, where it is never broken.
        result.message = fill(shell_text::restored_keeping, {{"file", name}, {"kept", result.kept_as}});
    } else {
        result.message = fill(shell_text::restored, {{"file", name}});
    }
    return result;
}

}  // namespace pelmora
