#pragma once

// One app holds a data folder at a time. Two apps on one folder would each
// write the state they hold over the other's, and the history of whichever
// wrote first would be gone; so every run that may write takes the folder's
// lock at start and holds it until it ends. The lock is advisory (flock on a
// file of its own in the folder) and the system drops it when the process
// ends, however it ends, so a crash never leaves the folder locked.

#include <filesystem>
#include <string>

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

}  // namespace pelmora
