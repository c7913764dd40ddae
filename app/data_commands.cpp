#include "app/data_commands.hpp"

#include <cstdlib>
#include <iostream>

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

int write_out(const fs::path& file, std::string_view contents, const std::string& done) {
    if (const std::error_code error = make_posix_file_layer()->write_atomically(file, contents))
        return refuse(file.string() + " could not be written: " + error.message());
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
    return write_out(file, history_csv(entries),
                     "exported " + std::to_string(entries.size()) + " history entries to " +
                         file.string());
}

int backup(const fs::path& file, const fs::path& data_dir) {
    std::string why;
    if (!has_save_file(data_dir, why)) return refuse(why + "; nothing to back up");
    std::error_code error;
    const auto bytes = make_posix_file_layer()->read_whole(data_dir / "savedata.ini", error);
    if (!bytes) return refuse("the save file cannot be read: " + save_problem_cause(error));
    return write_out(file, *bytes, "backed up " + (data_dir / "savedata.ini").string() + " to " +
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
    std::cout << "pelmora: " << result.message << '\n';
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
