#include "storage/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "storage/backup.hpp"
#include "storage/file_layer.hpp"

namespace pelmora {
namespace {

constexpr std::string_view save_file_name = "savedata.ini";

// The app's files whose writes go through a temporary file of their own.
constexpr std::array<std::string_view, 2> rewritten_files = {save_file_name, "reminders.jsonl"};

std::string refused(const std::string& why) {
    return why + ", so Pelmora cannot tell whether another copy of it is using the folder; "
                 "fix that and start again";
}

}  // namespace

data_folder_lock::data_folder_lock(const std::filesystem::path& folder) {
    const std::filesystem::path lock_file = folder / file_name;
    struct ::stat folder_info {};
    if (::stat(folder.c_str(), &folder_info) != 0) {
        error_ = "cannot use the data folder " + folder.string() + ": " + std::strerror(errno);
        return;
    }
    // Another user who owns the folder could swap the lock file under us.
    if (folder_info.st_uid != ::geteuid()) {
        error_ = refused("the data folder " + folder.string() + " belongs to another user");
        return;
    }
    // Never through a link, and never blocking on a pipe put in its place.
    // On a read-only disk an existing lock file is locked through a
    // read-only open: flock needs no write, and the lock is taken all the same.
    int why = 0;
    for (const int access : {O_RDWR | O_CREAT, O_RDONLY}) {
        do {
            fd_ = ::open(lock_file.c_str(), access | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ >= 0) break;
        if (why == 0) why = errno;  // the first failure is the one to tell
        if (why != EROFS && why != EACCES) break;
    }
    if (fd_ < 0) {
        if (why == ELOOP)
            error_ = refused(lock_file.string() + " is a link");
        else if (why == EISDIR)
            error_ = refused(lock_file.string() + " is a folder");
        else
            error_ = refused("cannot open " + lock_file.string() + ": " + std::strerror(why));
        return;
    }
    struct ::stat info {};
    std::string wrong;
    if (::fstat(fd_, &info) != 0)
        wrong = "cannot examine " + lock_file.string() + ": " + std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        wrong = lock_file.string() + " is not a regular file";
    else if (info.st_uid != ::geteuid())
        wrong = lock_file.string() + " belongs to another user";
    if (!wrong.empty()) {
        ::close(fd_);
        fd_ = -1;
        error_ = refused(wrong);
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
            error_ = refused("cannot lock " + lock_file.string() + ": " + std::strerror(why));
        }
        return;
    }
    result_ = outcome::taken;
    remove_stray_temporaries_in(folder);
}

data_folder_lock::~data_folder_lock() {
    // Closing drops the lock; the file stays, so that no second app can lock
    // a file that a third is about to create anew.
    if (fd_ >= 0) ::close(fd_);
}

bool is_stray_temporary(std::string_view name) {
    const std::size_t at = name.rfind(".tmp-");
    std::string_view owner = at == std::string_view::npos ? name : name.substr(0, at);
    if (at == std::string_view::npos) {
        // The name every earlier version wrote through.
        if (!name.ends_with(".partial")) return false;
        owner.remove_suffix(std::string_view(".partial").size());
    }
    for (const std::string_view file : rewritten_files)
        if (owner == file) return true;
    // A kept copy's own: the unnumbered one of earlier versions, or a numbered one.
    if (at == std::string_view::npos || !owner.starts_with(before_restore_name)) return false;
    owner.remove_prefix(before_restore_name.size());
    if (owner.empty()) return true;
    if (owner.size() < 2 || owner.front() != '-') return false;
    for (const char c : owner.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

std::size_t remove_stray_temporaries_in(const std::filesystem::path& folder) {
    std::size_t removed = 0;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        const std::string name = it->path().filename().string();
        // unlink takes a link itself away, never what it points to.
        if (is_stray_temporary(name) && ::unlink(it->path().c_str()) == 0) ++removed;
    }
    // Beside the file a linked save file points to, only the save file's own.
    return removed + remove_stray_temporaries(folder / save_file_name);
}

}  // namespace pelmora
