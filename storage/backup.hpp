#pragma once

// Backups of the save file and restoring one. A backup is savedata.ini
// exactly as it is, so a backup taken on one platform restores on another
// byte for byte. A restore checks the backup before anything changes: it
// must read as the store reads a save file, hold [save1] and hold nothing
// the store could not keep as it is (bytes that are not UTF-8 text, lines
// that are neither a section nor a key). A good one replaces the save file
// atomically, and the file it replaces is kept beside it as
// savedata.ini.before-restore-1 (or -2, -3, ...: the first number no file
// holds yet), so no restore, however many follow, loses anything. The app
// never writes over or removes a kept copy, nor the unnumbered
// savedata.ini.before-restore of earlier versions.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "storage/file_layer.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora {

// A save file of ten years is about 100 kB and one of 100,000 training days
// 2.5 MB; a backup larger than this is something else, and is refused unread.
inline constexpr std::uint64_t largest_backup = 16ull << 20;

inline constexpr std::string_view before_restore_name = "savedata.ini.before-restore";

// The name of the nth copy a restore keeps: savedata.ini.before-restore-n.
std::string kept_copy_name(unsigned n);
// Whether a name of the data folder is one a restore keeps a copy under,
// numbered or that of earlier versions.
bool is_kept_copy_name(std::string_view name);
// The name the next restore keeps the save file under, for telling the user
// before it happens.
std::string next_kept_copy_name(file_layer& files, const std::filesystem::path& data_folder);

// What is wrong with a backup's bytes, for a person to read ("it has no
// [save1] section"), or nothing for a good one.
std::optional<std::string> backup_problem(std::string_view bytes);

// Reads a file the user names as a backup, through files. Nothing, with
// the reason in problem ("there is no such file", "it is a folder"), when
// it cannot be read or is larger than largest_backup.
std::optional<std::string> read_backup_file(file_layer& files, const std::filesystem::path& file,
                                            std::string& problem);

struct restore_result {
    bool restored = false;
    bool kept_previous = false;  // the replaced file is kept, as kept_as
    std::string kept_as;         // the kept copy's name in the data folder
    std::string message;         // for the user: what was done, or why not
};

// Checks bytes and, when they are a good backup, puts them in place of the
// store's save file. `from` names the backup in the message.
restore_result restore_backup(ini_file_store& store, std::string_view bytes,
                              std::string_view from);

}  // namespace pelmora
