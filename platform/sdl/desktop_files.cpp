/*
 * Writes the app's exports and backups into the user's folder and picks a backup there to restore.
 * Both entry points get their directory from folder(), where a folder set beforehand wins over the
 * documents folder, and both tell the user through messages_ when something stops them. Restoring
 * takes two steps: choose_backup asks for confirmation, and its callback reads the bytes and
 * passes them to restore_. data_folder_ is optional and decides how a kept file is written and
 * which copy name the question mentions.
 */
#include "platform/sdl/desktop_files.hpp"

#include <cstdio>
#include <cstdlib>

#include "frame/shell_texts.hpp"
#include "storage/backup.hpp"
#include "storage/file_layer.hpp"
#include "storage/save_notice.hpp"

namespace pelmora::desktop {

namespace fs = std::filesystem;

namespace {

// A command that cannot be started and one that prints nothing both give an empty string; the exit
// status is not looked at.
std::string first_line_of(const char* command) {
    std::string out;
    if (FILE* pipe = ::popen(command, "r")) {
        char buffer[4096];
        if (std::fgets(buffer, sizeof buffer, pipe)) out = buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

std::optional<fs::path> documents_folder() {
    const char* home = std::getenv("HOME");
    // xdg-user-dir answers with the home folder itself when the user has no
    // documents folder set.
    const std::string answer = first_line_of("xdg-user-dir DOCUMENTS 2>/dev/null");
    // With HOME=/home/u, the answer /home/u/Papers is returned, while /home/u counts as unset and
    // leads to /home/u/Documents below. A relative or empty answer is passed over too.
    if (!answer.empty() && answer.front() == '/' && (!home || fs::path(answer) != fs::path(home)))
        return fs::path(answer);
    if (home && *home) return fs::path(home) / "Documents";
    return std::nullopt;
}

fs::path unused_name(const fs::path& folder, const std::string& name) {
    const fs::path plain = fs::path(name);
    const std::string stem = plain.stem().string();
    const std::string extension = plain.extension().string();
    fs::path candidate = folder / plain;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link also counts as taken. With a.ini
    // and a-2.ini present, n=2 gives a-2.ini, which is taken, and n=3 gives a-3.ini. A status that
    // cannot be read ends the loop.
    for (int n = 2; fs::exists(fs::symlink_status(candidate, error)); ++n)
        candidate = folder / (stem + "-" + std::to_string(n) + extension);
    return candidate;
}

std::optional<fs::path> newest_backup(const fs::path& folder) {
    std::optional<fs::path> newest;
    fs::file_time_type newest_time{};
    std::error_code error;
    // A folder that cannot be opened gives no backup; an error midway ends the walk and keeps the
    // newest found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        if (!name.starts_with("pelmora-backup") || !name.ends_with(".ini") ||
            !it->is_regular_file(ignored))
            continue;
        const fs::file_time_type time = it->last_write_time(ignored);
        // The first match is taken whatever its time, as file times may lie before the clock's
        // zero. Equal times go to the greater path, so the result does not depend on directory
        // order.
        if (!newest || time > newest_time || (time == newest_time && it->path() > *newest)) {
            newest = it->path();
            newest_time = time;
        }
    }
    return newest;
}

std::optional<fs::path> desktop_files::folder() const {
    return folder_ ? folder_ : documents_folder();
}

void desktop_files::keep_file(std::string_view name, std::string_view contents) {
    const std::optional<fs::path> into = folder();
    if (!into) {
        messages_.show_message(fill(shell_text::no_home_folder, {{"file", name}}));
        return;
    }
    std::error_code error;
    fs::create_directories(*into, error);
    const fs::path file = unused_name(*into, std::string(name));
    // A backup or the history: no wider than the save file they come from,
    // and never in place of a file that appeared at the name meanwhile.
    const auto files = make_posix_file_layer();
    error = data_folder_ ? files->write_new(file, contents, *data_folder_ / "savedata.ini")
                         : files->write_atomically(file, contents);
    if (error) {
        messages_.show_message(fill(shell_text::not_saved_in,
                                    {{"file", file.filename().string()},
                                     {"folder", into->string()},
                                     {"reason", save_problem_cause(error)}}));
        return;
    }
    // Names the file as written, which may carry a number that the requested name lacks.
    messages_.show_message(fill(shell_text::saved_in, {{"file", file.filename().string()},
                                                        {"folder", into->string()}}));
}

void desktop_files::choose_backup() {
    const std::optional<fs::path> from = folder();
    const std::optional<fs::path> backup = from ? newest_backup(*from) : std::nullopt;
    if (!backup) {
        const std::string folder =
            from ? from->string() : std::string(text_of(shell_text::documents_folder));
        messages_.show_message(fill(shell_text::no_backup, {{"folder", folder}}));
        return;
    }
    const std::string name = backup->filename().string();
    // The callback holds its own copies of the path and name, but uses this object through its
    // pointer, so the object must outlive the question.
    shown_.ask_confirmation(
        text_of(shell_text::restore_heading),
        fill(shell_text::restore_question,
             {{"file", name},
              {"folder", backup->parent_path().string()},
              {"kept", data_folder_ ? next_kept_copy_name(*make_posix_file_layer(), *data_folder_)
                                    : kept_copy_name(1)}}),
        text_of(shell_text::restore_button), text_of(shell_text::cancel),
        [this, file = *backup, name](bool confirmed) {
            if (!confirmed) return;
            std::string problem;
            // Read only after the user agrees, so a file that has become unreadable meanwhile is
            // reported instead of restored.
            const std::optional<std::string> bytes =
                read_backup_file(*make_posix_file_layer(), file, problem);
            if (!bytes) {
                messages_.show_message(
                    fill(shell_text::not_restored, {{"file", name}, {"reason", problem}}));
                return;
            }
            if (restore_) restore_(*bytes, name);
        });
}

}  // namespace pelmora::desktop
