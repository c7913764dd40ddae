#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "storage/file_layer.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

std::error_code last_error() { return {errno, std::generic_category()}; }

int open_retrying(const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::error_code write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// A save file must be a plain file: a folder, a device or a pipe is never
// read and never replaced.
std::error_code kind_error(mode_t mode) {
    if (S_ISDIR(mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(mode)) return make_error_code(save_file_error::not_a_regular_file);
    return {};
}

// The file a chain of links ends at (which need not exist yet), so that a
// save file kept elsewhere through a link stays a link and its target is
// what a write replaces.
fs::path resolve_links(const fs::path& file, std::error_code& error) {
    fs::path at = file;
    for (int hops = 0; hops < 40; ++hops) {
        struct ::stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        const fs::path target = fs::read_symlink(at, error);
        if (error) return at;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return at;
}

fs::path folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Made with a name no other writer can hold: created exclusively and never
// through a link, so neither a second app on the same folder nor a planted
// link can have this write land in a file that is not its own.
int create_temporary(const fs::path& target, mode_t mode, fs::path& name) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    const std::string prefix = (folder_of(target) / temporary_prefix_of(target)).string();
    bool made_folder = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        std::string candidate = prefix;
        for (int i = 0; i < 8; ++i, bits /= 62) candidate += letters[bits % 62];
        const int fd = open_retrying(candidate.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno == ENOENT && !made_folder) {
            // The data folder went missing since the store was made.
            made_folder = true;
            std::error_code ignored;
            fs::create_directories(folder_of(target), ignored);
            continue;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

class posix_file_layer final : public file_layer {
public:
    std::optional<std::string> read_whole(const fs::path& file, std::error_code& error) override {
        error.clear();
        // Not blocking, so a pipe put in the file's place cannot hang the open.
        const int fd = open_retrying(file.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) {
            error = last_error();
            return std::nullopt;
        }
        std::optional<std::string> contents = read_open_file(fd, error);
        ::close(fd);
        return contents;
    }

    file_stamp stat(const fs::path& file) override {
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

    std::error_code write_atomically(const fs::path& file, std::string_view contents) override {
        std::error_code error;
        const fs::path target = resolve_links(file, error);
        if (error) return error;
        // The new file keeps the old one's permissions.
        mode_t mode = 0644;
        struct ::stat info {};
        if (::lstat(target.c_str(), &info) == 0) {
            if (const std::error_code wrong = kind_error(info.st_mode)) return wrong;
            mode = info.st_mode & 07777;
        } else if (errno != ENOENT) {
            return last_error();
        }

        fs::path partial;
        const int fd = create_temporary(target, mode, partial);
        if (fd < 0) return last_error();
        ::fchmod(fd, mode);
        error = write_all(fd, contents);
        if (!error && ::fsync(fd) != 0) error = last_error();
        if (::close(fd) != 0 && !error) error = last_error();
        if (!error && ::rename(partial.c_str(), target.c_str()) != 0) error = last_error();
        if (error) {
            ::unlink(partial.c_str());
            return error;
        }
        // Makes the rename itself survive a power cut. Some file systems
        // cannot sync a folder; the new file is in place all the same.
        const int folder_fd = open_retrying(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY);
        if (folder_fd >= 0) {
            ::fsync(folder_fd);
            ::close(folder_fd);
        }
        return {};
    }

    // Through a link, the file it points to goes and the link stays, so the
    // next write lands where the user keeps the file.
    std::error_code remove(const fs::path& file) override {
        std::error_code error;
        const fs::path target = resolve_links(file, error);
        if (error) return error;
        struct ::stat info {};
        if (::lstat(target.c_str(), &info) == 0) {
            if (const std::error_code wrong = kind_error(info.st_mode)) return wrong;
        }
        if (::unlink(target.c_str()) == 0 || errno == ENOENT) return {};
        return last_error();
    }

private:
    static std::optional<std::string> read_open_file(int fd, std::error_code& error) {
        struct ::stat info {};
        if (::fstat(fd, &info) != 0) {
            error = last_error();
            return std::nullopt;
        }
        if ((error = kind_error(info.st_mode))) return std::nullopt;
        if (static_cast<std::uint64_t>(info.st_size) > largest_save_file) {
            error = make_error_code(save_file_error::too_large);
            return std::nullopt;
        }
        std::string contents;
        contents.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = last_error();
                return std::nullopt;
            }
            if (n == 0) return contents;
            contents.append(buffer, static_cast<std::size_t>(n));
            // A file that grows while it is read is held to the same bound.
            if (contents.size() > largest_save_file) {
                error = make_error_code(save_file_error::too_large);
                return std::nullopt;
            }
        }
    }
};

}  // namespace

std::unique_ptr<file_layer> make_posix_file_layer() { return std::make_unique<posix_file_layer>(); }

ini_file_store::ini_file_store(fs::path data_dir)
    : ini_file_store(data_dir, make_posix_file_layer()) {
    std::error_code ignored;
    fs::create_directories(data_dir, ignored);
}

std::size_t remove_stray_temporaries(const fs::path& file) {
    std::error_code error;
    const fs::path target = resolve_links(file, error);
    // The name every earlier version of the app wrote through.
    const std::string old_partial = file.filename().string() + ".partial";
    std::size_t removed = 0;
    const auto sweep = [&](const fs::path& folder, const std::string& prefix) {
        std::error_code failed;
        for (fs::directory_iterator it(folder, failed), end; !failed && it != end;
             it.increment(failed)) {
            const std::string name = it->path().filename().string();
            const bool ours = name.compare(0, prefix.size(), prefix) == 0 || name == old_partial;
            // unlink takes a link itself away, never what it points to.
            if (ours && ::unlink(it->path().c_str()) == 0) ++removed;
        }
    };
    sweep(folder_of(file), temporary_prefix_of(file));
    if (!error && folder_of(target) != folder_of(file))
        sweep(folder_of(target), temporary_prefix_of(target));
    return removed;
}

}  // namespace pelmora
