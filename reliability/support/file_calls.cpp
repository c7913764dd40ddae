// Preloaded into the real app (LD_PRELOAD) by the reliability tests: it
// records the file calls the app makes on one data folder, with the bytes
// written, and can make chosen renames onto the save file fail as a full
// disk would. The app itself is unchanged; every call goes on to the C
// library's own.
//
//   PELMORA_FILE_CALLS_DIR   the data folder (absolute); calls elsewhere pass unseen
//   PELMORA_FILE_CALLS_LOG   where the record goes, one call a line:
//                              open FD FLAGS PATH    (also a folder's, for its fsync)
//                              write FD HEX          (the bytes, as hex)
//                              fsync FD / fdatasync FD / close FD
//                              rename FROM TO / link FROM TO / unlink PATH
//                            (renameat2 is recorded as rename, with noreplace after it)
//   PELMORA_FAIL_SAVE_RENAMES  "4,5": the 4th and 5th renames onto the save
//                              file fail with ENOSPC and do nothing
//
// Built without the sanitizers, so it loads into any build of the app.

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <string>

namespace {

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using open_f = int (*)(const char*, int, ...);
using openat_f = int (*)(int, const char*, int, ...);
using open2_f = int (*)(const char*, int);
using write_f = ssize_t (*)(int, const void*, size_t);
using fd_f = int (*)(int);
using rename_f = int (*)(const char*, const char*);
using renameat2_f = int (*)(int, const char*, int, const char*, unsigned);
using unlink_f = int (*)(const char*);

struct recorder {
    std::mutex lock;
    std::string folder;
    int log = -1;
    std::set<int> watched;
    std::set<int> failing;
    int save_renames = 0;
    write_f real_write = real<write_f>("write");

    recorder() {
        if (const char* dir = ::getenv("PELMORA_FILE_CALLS_DIR")) folder = dir;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (const char* file = ::getenv("PELMORA_FILE_CALLS_LOG"))
            log = real<open_f>("open")(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (const char* list = ::getenv("PELMORA_FAIL_SAVE_RENAMES")) {
            for (const char* at = list; *at;) {
                char* end = nullptr;
                const long n = ::strtol(at, &end, 10);
                if (end == at) break;
                failing.insert(static_cast<int>(n));
                at = *end ? end + 1 : end;
            }
        }
    }

    std::string absolute(const char* path) const {
        if (!path) return {};
        if (path[0] == '/') return path;
        char here[4096];
        if (!::getcwd(here, sizeof here)) return path;
        return std::string(here) + "/" + path;
    }
    bool inside(const std::string& path) const {
        return !folder.empty() && (path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0);
    }
    void line(const std::string& text) {
        if (log < 0) return;
        const std::string out = text + "\n";
        real_write(log, out.data(), out.size());
    }
};

recorder& the_recorder() {
    static recorder* one = new recorder;  // never destroyed: calls come until the very end
    return *one;
}

void opened(int fd, int flags, const char* path) {
    if (fd < 0) return;
    recorder& r = the_recorder();
    const std::string where = r.absolute(path);
    if (!r.inside(where)) return;
    const std::lock_guard<std::mutex> hold(r.lock);
    r.watched.insert(fd);
    r.line("open " + std::to_string(fd) + " " + std::to_string(flags) + " " + where);
}

void on_fd(const char* what, int fd, int result) {
    recorder& r = the_recorder();
    const std::lock_guard<std::mutex> hold(r.lock);
    if (!r.watched.count(fd)) return;
    if (result == 0) r.line(std::string(what) + " " + std::to_string(fd));
    if (std::string(what) == "close") r.watched.erase(fd);
}

int mode_of(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

// Whether this rename onto the save file is one that must fail.
bool fails(const std::string& to) {
    recorder& r = the_recorder();
    if (!r.inside(to) || to.size() < 13 || to.compare(to.size() - 13, 13, "/savedata.ini") != 0) return false;
    const std::lock_guard<std::mutex> hold(r.lock);
    return r.failing.count(++r.save_renames) != 0;
}

void moved(const char* verb, const char* from, const char* to, int result, const char* more = "") {
    if (result != 0) return;
    recorder& r = the_recorder();
    const std::string a = r.absolute(from), b = r.absolute(to);
    if (!r.inside(a) && !r.inside(b)) return;
    const std::lock_guard<std::mutex> hold(r.lock);
    r.line(std::string(verb) + " " + a + " " + b + more);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int mode = mode_of(flags, args);
    va_end(args);
    const int fd = real<open_f>("open")(path, flags, mode);
    const int saved = errno;
    opened(fd, flags, path);
    errno = saved;
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int mode = mode_of(flags, args);
    va_end(args);
    const int fd = real<open_f>("open64")(path, flags, mode);
    const int saved = errno;
    opened(fd, flags, path);
    errno = saved;
    return fd;
}

int __open_2(const char* path, int flags) {
    const int fd = real<open2_f>("__open_2")(path, flags);
    const int saved = errno;
    opened(fd, flags, path);
    errno = saved;
    return fd;
}

int __open64_2(const char* path, int flags) {
    const int fd = real<open2_f>("__open64_2")(path, flags);
    const int saved = errno;
    opened(fd, flags, path);
    errno = saved;
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int mode = mode_of(flags, args);
    va_end(args);
    const int fd = real<openat_f>("openat")(dir, path, flags, mode);
    const int saved = errno;
    if (dir == AT_FDCWD || path[0] == '/') opened(fd, flags, path);
    errno = saved;
    return fd;
}

ssize_t write(int fd, const void* data, size_t size) {
    recorder& r = the_recorder();
    const ssize_t written = r.real_write(fd, data, size);
    const int saved = errno;
    if (written > 0) {
        const std::lock_guard<std::mutex> hold(r.lock);
        if (r.watched.count(fd)) {
            static constexpr char hex[] = "0123456789abcdef";
            std::string text = "write " + std::to_string(fd) + " ";
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (ssize_t i = 0; i < written; ++i) {
                text += hex[bytes[i] >> 4];
                text += hex[bytes[i] & 15];
            }
            r.line(text);
        }
    }
    errno = saved;
    return written;
}

int fsync(int fd) {
    const int result = real<fd_f>("fsync")(fd);
    const int saved = errno;
    on_fd("fsync", fd, result);
    errno = saved;
    return result;
}

int fdatasync(int fd) {
    const int result = real<fd_f>("fdatasync")(fd);
    const int saved = errno;
    on_fd("fdatasync", fd, result);
    errno = saved;
    return result;
}

int close(int fd) {
    on_fd("close", fd, 0);
    return real<fd_f>("close")(fd);
}

int rename(const char* from, const char* to) {
    if (fails(the_recorder().absolute(to))) {
        errno = ENOSPC;
        return -1;
    }
    const int result = real<rename_f>("rename")(from, to);
    const int saved = errno;
    moved("rename", from, to, result);
    errno = saved;
    return result;
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
    const int result = real<renameat2_f>("renameat2")(from_dir, from, to_dir, to, flags);
    const int saved = errno;
    if (from_dir == AT_FDCWD && to_dir == AT_FDCWD)
        moved("rename", from, to, result, (flags & RENAME_NOREPLACE) ? " noreplace" : "");
    errno = saved;
    return result;
}

int link(const char* from, const char* to) {
    const int result = real<rename_f>("link")(from, to);
    const int saved = errno;
    moved("link", from, to, result);
    errno = saved;
    return result;
}

int unlink(const char* path) {
    const int result = real<unlink_f>("unlink")(path);
    const int saved = errno;
    recorder& r = the_recorder();
    const std::string where = r.absolute(path);
    if (result == 0 && r.inside(where)) {
        const std::lock_guard<std::mutex> hold(r.lock);
        r.line("unlink " + where);
    }
    errno = saved;
    return result;
}

}  // extern "C"
