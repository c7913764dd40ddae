#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "storage/file_layer.hpp"

namespace pelmora {
namespace {

int open_retrying(const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

class posix_file_layer final : public file_layer {
public:
    std::optional<std::string> read_whole(const std::filesystem::path& file) override {
        const int fd = open_retrying(file.c_str(), O_RDONLY);
        if (fd < 0) return std::nullopt;
        std::string contents;
        struct ::stat info {};
        if (::fstat(fd, &info) == 0 && info.st_size > 0)
            contents.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                ::close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            contents.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return contents;
    }

    file_stamp stat(const std::filesystem::path& file) override {
        struct ::stat info {};
        if (::stat(file.c_str(), &info) != 0) {
            file_stamp stamp;
            stamp.exists = errno != ENOENT && errno != ENOTDIR;
            return stamp;
        }
        return file_stamp{true, static_cast<std::uint64_t>(info.st_size),
                          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                              info.st_mtim.tv_nsec,
                          static_cast<std::uint64_t>(info.st_ino)};
    }

    bool write_atomically(const std::filesystem::path& file, std::string_view contents) override {
        const std::filesystem::path partial = partial_file_of(file);
        const int flags = O_WRONLY | O_CREAT | O_TRUNC;
        int fd = open_retrying(partial.c_str(), flags, 0644);
        if (fd < 0 && errno == ENOENT) {
            // The data folder went missing since the store was made.
            std::error_code ignored;
            std::filesystem::create_directories(file.parent_path(), ignored);
            fd = open_retrying(partial.c_str(), flags, 0644);
        }
        if (fd < 0) return false;
        const bool written = write_all(fd, contents) && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !written || ::rename(partial.c_str(), file.c_str()) != 0) {
            ::unlink(partial.c_str());
            return false;
        }
        // Makes the rename itself survive a power cut. Some file systems
        // cannot sync a folder; the new file is in place all the same.
        const std::filesystem::path folder =
            file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        const int folder_fd = open_retrying(folder.c_str(), O_RDONLY);
        if (folder_fd >= 0) {
            ::fsync(folder_fd);
            ::close(folder_fd);
        }
        return true;
    }

    bool remove(const std::filesystem::path& file) override {
        return ::unlink(file.c_str()) == 0 || errno == ENOENT;
    }
};

}  // namespace

std::unique_ptr<file_layer> make_posix_file_layer() { return std::make_unique<posix_file_layer>(); }

std::filesystem::path partial_file_of(const std::filesystem::path& file) {
    std::filesystem::path partial = file;
    partial += ".partial";
    return partial;
}

}  // namespace pelmora
