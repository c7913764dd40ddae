#include "app/data_commands.hpp"

#include <cstdlib>
#include <iostream>
#include <optional>

#include "frame/save_unit.hpp"
#include "history/history_csv.hpp"
#include "storage/backup.hpp"
#include "storage/data_folder_lock.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/save_notice.hpp"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

int refuse(const std::string& why) {
    std::cerr << "pelmora: " << why << '\n';
    return command_refused;
}

// Export and backup read an existing save file and never make a folder.
bool has_save_file(const fs::path& data_dir, std::string& why) {
    std::error_code error;
    if (!fs::is_directory(data_dir, error)) {
        why = "there is no data folder " + data_dir.string();
        return false;
    }
    if (!fs::exists(fs::symlink_status(data_dir / "savedata.ini", error))) {
        why = "there is no save file in " + data_dir.string() + " yet";
        return false;
    }
    return true;
}

// The data folder's own files, which no data command writes: the save file,
// its kept copies, the lock, the side files and every temporary of them.
bool is_own_file_name(std::string_view name) {
    return name == "savedata.ini" || name == data_folder_lock::file_name ||
           name == "reminders.jsonl" || name == "outbox.jsonl" || is_kept_copy_name(name) ||
           is_stray_temporary(name);
}

// Where a chain of links at `file` ends, made absolute; the file need not exist.
fs::path end_of_links(fs::path file) {
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(file, error)); ++hops) {
        const fs::path target = fs::read_symlink(file, error);
        if (error) break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return fs::weakly_canonical(fs::absolute(file, error), error);
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// Why a data command may not write `file`: it is one of the data folder's
// own files, or leads to one through links (also a hard link to one, and the
// file the save file's own link points to). Nothing when it may.
std::optional<std::string> own_file_problem(const fs::path& file, const fs::path& data_dir) {
    const fs::path target = end_of_links(file);
    const fs::path save = data_dir / "savedata.ini";
    const auto refused = [&](std::string_view what) {
        return file.string() + " is " + std::string(what) +
               ", which Pelmora keeps for itself; nothing was written";
    };
    if (same_file(target.parent_path(), data_dir) && is_own_file_name(target.filename().string()))
        return refused("the data folder's " + target.filename().string());
    const fs::path save_target = end_of_links(save);
    if (target == save_target || same_file(target, save)) return refused("the save file");
    if (same_file(target.parent_path(), save_target.parent_path()) &&
        target.filename().string().starts_with(temporary_prefix_of(save_target)))
        return refused("a temporary file of the save file");
    std::error_code error;
    for (fs::directory_iterator it(data_dir, error), end; !error && it != end; it.increment(error))
        if (is_own_file_name(it->path().filename().string()) && same_file(target, it->path()))
            return refused("the data folder's " + it->path().filename().string());
    return std::nullopt;
}

int write_out(const fs::path& file, std::string_view contents, const fs::path& data_dir,
              const std::string& done) {
    if (const auto problem = own_file_problem(file, data_dir)) return refuse(*problem);
    // What is written is the user's history: no wider than the save file.
    const std::error_code error =
        make_posix_file_layer()->write_copy(file, contents, data_dir / "savedata.ini");
    if (error) return refuse(file.string() + " could not be written: " + error.message());
    std::cout << "pelmora: " << done << '\n';
    return command_done;
}

int export_csv(const fs::path& file, const fs::path& data_dir) {
    std::string why;
    if (!has_save_file(data_dir, why)) return refuse(why + "; nothing to export");
    ini_file_store store(data_dir);
    std::vector<history_entry> entries;
    {
        save_unit unit(store);
        std::error_code error;
        // Read once first, so a file that cannot be read is told, not
        // taken for an empty history.
        if (!unit.whole_file(error))
            return refuse("the save file cannot be read: " + save_problem_cause(error));
        entries = read_history(unit);
    }
    return write_out(file, history_csv(entries), data_dir,
                     "exported " + std::to_string(entries.size()) + " history entries to " +
                         file.string());
}

int backup(const fs::path& file, const fs::path& data_dir) {
    std::string why;
    if (!has_save_file(data_dir, why)) return refuse(why + "; nothing to back up");
    std::error_code error;
    const auto bytes = make_posix_file_layer()->read_whole(data_dir / "savedata.ini", error);
    if (!bytes) return refuse("the save file cannot be read: " + save_problem_cause(error));
    return write_out(file, *bytes, data_dir, "backed up " + (data_dir / "savedata.ini").string() + " to " +
                                       file.string());
}

int restore(const fs::path& file, const fs::path& data_dir) {
    std::string problem;
    const auto bytes = read_backup_file(*make_posix_file_layer(), file, problem);
    if (!bytes) return refuse(file.string() + " was not restored: " + problem);
    std::error_code error;
    fs::create_directories(data_dir, error);
    if (error) return refuse("cannot use " + data_dir.string() + " as the data folder: " + error.message());
    // A running app would write its own state over the restored file.
    const data_folder_lock lock(data_dir);
    if (!lock.taken()) return refuse(lock.error() + "; nothing was restored");
    ini_file_store store(data_dir);
    const restore_result result = restore_backup(store, *bytes, file.string());
    if (!result.restored) return refuse(result.message);
    // The message's line breaks are the app's CR LF; a terminal takes LF.
    std::string told = result.message;
    for (std::size_t at; (at = told.find("\r\n")) != std::string::npos;) told.erase(at, 1);
    std::cout << "pelmora: " << told << '\n';
    return command_done;
}

}  // namespace

fs::path default_data_folder() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && *data_home) return fs::path(data_home) / "Dravenholt" / "Pelmora";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "Dravenholt" / "Pelmora";
    return {};
}

int run_data_command(data_command command, const fs::path& file, const fs::path& data_dir) {
    switch (command) {
        case data_command::export_csv: return export_csv(file, data_dir);
        case data_command::backup: return backup(file, data_dir);
        case data_command::restore: return restore(file, data_dir);
    }
    return command_refused;
}

}  // namespace pelmora
