#pragma once

// The command line's work on a data folder without a window: the history
// as CSV, a backup of the save file, and restoring one. Export and backup
// only read, so they run beside an app that holds the folder; restore
// writes, so it takes the folder's lock and is refused while an app runs.

#include <filesystem>
#include <string>

namespace pelmora {

enum class data_command { export_csv, backup, restore };

// Exit statuses: done, refused (the reason on standard error).
inline constexpr int command_done = 0;
inline constexpr int command_refused = 1;

// The per-user data folder the window uses when no --data-dir is given:
// $XDG_DATA_HOME/Dravenholt/Pelmora, else ~/.local/share/Dravenholt/Pelmora;
// nothing without either.
std::filesystem::path default_data_folder();

// Runs one command on the data folder with FILE, telling what it did on
// standard output and why it refused on standard error.
int run_data_command(data_command command, const std::filesystem::path& file,
                     const std::filesystem::path& data_dir);

}  // namespace pelmora
