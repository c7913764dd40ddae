#include "storage/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "storage/file_layer.hpp"

namespace pelmora {

data_folder_lock::data_folder_lock(const std::filesystem::path& folder) {
    const std::filesystem::path lock_file = folder / file_name;
    fd_ = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = "cannot open " + lock_file.string() + ": " + std::strerror(errno);
        return;
    }
    int locked;
    do {
        locked = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int why = errno;
        ::close(fd_);
        fd_ = -1;
        if (why == EWOULDBLOCK) {
            result_ = outcome::held_elsewhere;
            error_ = "Pelmora is already running on the data folder " + folder.string() +
                     "; close it first";
        } else {
            error_ = "cannot lock " + lock_file.string() + ": " + std::strerror(why);
        }
        return;
    }
    result_ = outcome::taken;
    remove_stray_temporaries(folder / "savedata.ini");
}

data_folder_lock::~data_folder_lock() {
    // Closing drops the lock; the file stays, so that no second app can lock
    // a file that a third is about to create anew.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace pelmora
