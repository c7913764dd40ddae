#include "storage/backup.hpp"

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
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r') || u == 0x7F) return true;
    }
    return false;
}

std::string size_text(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

std::string line_problem(std::size_t number, std::string_view line, std::string_view what) {
    return "line " + std::to_string(number) + " ('" + printable(line, shown_line_length) +
           "') " + std::string(what);
}

}  // namespace

std::optional<std::string> backup_problem(std::string_view bytes) {
    if (bytes.empty()) return "it is empty";
    if (bytes.size() > largest_backup)
        return "it is larger than " + size_text(largest_backup) + ", far more than a save file";
    bool in_section = false;
    bool has_save1 = false;
    std::optional<std::string> problem;
    ini_text::for_each_line(bytes, [&](const ini_text::line& line) {
        // Checked as bytes first: a binary file is told as such, not by its
        // first odd line.
        if (!is_utf8(line.raw) || has_control_character(line.raw)) {
            problem = "it is not a text file: line " + std::to_string(line.number) +
                      " holds bytes that no text holds";
            return false;
        }
        const ini_text::line_parts parts = ini_text::parts_of(line.text);
        const std::string_view after = parts.after;
        const auto fault = [&](std::string_view what) {
            problem = line_problem(line.number, line.raw, what);
        };
        using kind = ini_text::line_parts::kind;
        switch (parts.what) {
            case kind::nothing: break;
            case kind::section:
                if (!(after.empty() || after.front() == ';' || after.front() == '#')) {
                    fault("is not a [section] line");
                    break;
                }
                in_section = true;
                if (parts.name == "save1") has_save1 = true;
                break;
            case kind::unclosed_section: fault("is not a [section] line"); break;
            case kind::not_a_key: fault("is neither a [section] nor a key=value line"); break;
            case kind::key:
                if (!in_section) fault("holds a key before any [section]");
                break;
        }
        return !problem;
    });
    if (problem) return problem;
    if (!has_save1) return "it has no [save1] section, so it is not a Pelmora save file";
    return std::nullopt;
}

std::optional<std::string> read_backup_file(file_layer& files, const std::filesystem::path& file,
                                            std::string& problem) {
    const file_stamp stamp = files.stat(file);
    if (stamp.exists && stamp.size > largest_backup) {
        problem = "it is larger than " + size_text(largest_backup) + ", far more than a save file";
        return std::nullopt;
    }
    std::error_code error;
    std::optional<std::string> bytes = files.read_whole(file, error);
    if (bytes) return bytes;
    if (error == std::errc::no_such_file_or_directory)
        problem = "there is no such file";
    else if (error == std::errc::is_a_directory)
        problem = "it is a folder, not a file";
    else
        problem = "it cannot be read: " + error.message();
    return std::nullopt;
}

std::string kept_copy_name(unsigned n) {
    return std::string(before_restore_name) + "-" + std::to_string(n);
}

bool is_kept_copy_name(std::string_view name) {
    if (!name.starts_with(before_restore_name)) return false;
    name.remove_prefix(before_restore_name.size());
    if (name.empty()) return true;
    if (name.size() < 2 || name.front() != '-') return false;
    for (const char c : name.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

std::string next_kept_copy_name(file_layer& files, const std::filesystem::path& data_folder) {
    for (unsigned n = 1;; ++n) {
        const std::string name = kept_copy_name(n);
        if (!files.stat(data_folder / name).exists || n == ~0u) return name;
    }
}

restore_result restore_backup(ini_file_store& store, std::string_view bytes,
                              std::string_view from) {
    restore_result result;
    const std::string name(from);
    if (const auto problem = backup_problem(bytes)) {
        result.message = name + " was not restored: " + *problem + ". Your save file is as it was.";
        return result;
    }
    const std::filesystem::path folder = store.file().parent_path();
    const ini_file_store::replacement done =
        store.replace_file(bytes, [&folder](unsigned n) { return folder / kept_copy_name(n); });
    using step = ini_file_store::replacement::step;
    switch (done.failed) {
        case step::none: break;
        case step::reading_current:
            result.message = name + " was not restored: the current save file cannot be read (" +
                             save_problem_cause(done.error) +
                             "), so it could not be kept. Your save file is as it was.";
            return result;
        case step::keeping_current:
            result.message = name + " was not restored: the current save file could not be kept as " +
                             done.kept_as.filename().string() + " (" +
                             save_problem_cause(done.error) + "). Your save file is as it was.";
            return result;
        case step::writing_new:
            result.message = name + " was not restored: the save file could not be written (" +
                             save_problem_cause(done.error) + "). Your save file is as it was.";
            return result;
    }
    result.restored = true;
    result.kept_previous = done.kept_current;
    result.message = "Restored " + name + ".";
    if (done.kept_current) {
        result.kept_as = done.kept_as.filename().string();
        // The name on a line of its own, where it is never broken.
        result.message += " The file it replaced is kept as:\r\n" + result.kept_as;
    }
    return result;
}

}  // namespace pelmora
