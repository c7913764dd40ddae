#pragma once

// One app holds a data folder at a time. Two apps on one folder would each
// write the state they hold over the other's, and the history of whichever
// wrote first would be gone; so every run that may write takes the folder's
// lock at start and holds it until it ends. The lock is advisory (flock on a
// file of its own in the folder) and the system drops it when the process
// ends, however it ends, so a crash never leaves the folder locked, and a
// lock file left by an earlier run is simply taken again.
//
// A lock that cannot be taken is never run past: a folder in the lock's place,
// a link, a file of another user or a folder of another user's leaves the app
// unable to know whether another holds the folder, so it is refused as a
// lock held elsewhere is, with the cause named.

#include <filesystem>
#include <string>
#include <string_view>

namespace pelmora {

class data_folder_lock {
public:
    enum class outcome { taken, held_elsewhere, failed };

    // Takes the folder's lock without waiting. The holder also sweeps away
    // the temporary files of earlier runs' writes, which only it may do.
    explicit data_folder_lock(const std::filesystem::path& folder);
    ~data_folder_lock();
    data_folder_lock(const data_folder_lock&) = delete;
    data_folder_lock& operator=(const data_folder_lock&) = delete;

    outcome result() const { return result_; }
    bool taken() const { return result_ == outcome::taken; }
    // Why the lock could not be taken, for a person to read.
    const std::string& error() const { return error_; }

    static constexpr const char* file_name = "pelmora.lock";

private:
    int fd_ = -1;
    outcome result_ = outcome::failed;
    std::string error_;
};

// Whether a name in the data folder is a temporary file that a write of one
// of the app's own files there left (the save file, its kept copies, the
// reminders, and the names earlier versions wrote through). Only these are
// ever swept; every other file of the folder is the user's.
bool is_stray_temporary(std::string_view name);
// Sweeps them all from the data folder, and the save file's from beside the
// file its link points to; a link among them goes, never what it points to.
// Returns how many went.
std::size_t remove_stray_temporaries_in(const std::filesystem::path& folder);

}  // namespace pelmora
