#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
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

bool is_link(const fs::path& file) {
    struct ::stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

fs::path folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The permission bits of a file, or nothing when it cannot be examined.
std::optional<mode_t> permissions_of(const fs::path& file) {
    struct ::stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return info.st_mode & 07777;
}

// Made with a name no other writer can hold: created exclusively and never
// through a link, so neither a second app on the same folder nor a planted
// link can have this write land in a file that is not its own. The mode is
// given to the open, so the umask applies and the file is never wider, even
// for a moment, than what it will be.
int create_temporary(const fs::path& target, mode_t mode, bool may_make_folder, fs::path& name) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    const std::string prefix = (folder_of(target) / temporary_prefix_of(target)).string();
    bool made_folder = !may_make_folder;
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

// Makes a rename durable: some file systems cannot sync a folder, and the
// new file is in place all the same.
void sync_folder(const fs::path& folder) {
    const int folder_fd = open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
}

// Puts the temporary file at `to` only if nothing is there, never through a
// link: the kernel's own no-replace rename where the file system has one,
// else a hard link (which fails on any name that exists) and the temporary's
// removal, else, where neither exists (a FAT stick), a look and a rename.
std::error_code rename_without_replacing(const fs::path& from, const fs::path& to) {
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return last_error();
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return {};
    }
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) return last_error();
    struct ::stat info {};
    if (::lstat(to.c_str(), &info) == 0) return std::make_error_code(std::errc::file_exists);
    if (errno != ENOENT) return last_error();
    if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
    return {};
}

class posix_file_layer final : public file_layer {
public:
    explicit posix_file_layer(link_rule rule) : rule_(rule) {}

    std::optional<std::string> read_whole(const fs::path& file, std::error_code& error) override {
        error.clear();
        // Not blocking, so a pipe put in the file's place cannot hang the open.
        const int no_links = rule_ == link_rule::refused ? O_NOFOLLOW : 0;
        const int fd = open_retrying(file.c_str(), O_RDONLY | O_NONBLOCK | no_links);
        if (fd < 0) {
            if (errno == ELOOP && no_links)
                error = make_error_code(save_file_error::is_a_link);
            else if (errno == ENOENT && is_link(file))
                error = make_error_code(save_file_error::dangling_link);
            else
                error = last_error();
            return std::nullopt;
        }
        std::optional<std::string> contents = read_open_file(fd, error);
        ::close(fd);
        return contents;
    }

    file_stamp stat(const fs::path& file) override {
        struct ::stat info {};
        const int looked = rule_ == link_rule::refused ? ::lstat(file.c_str(), &info)
                                                       : ::stat(file.c_str(), &info);
        if (looked != 0) {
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
        return write(file, contents, std::nullopt);
    }

    std::error_code write_copy(const fs::path& file, std::string_view contents,
                               const fs::path& original) override {
        return write(file, contents, permissions_of(original).value_or(0600));
    }

    std::error_code write_new(const fs::path& file, std::string_view contents,
                              const fs::path& original) override {
        const mode_t limit = permissions_of(original).value_or(0600);
        fs::path partial;
        const int fd = create_temporary(file, 0666 & limit, false, partial);
        if (fd < 0) return last_error();
        std::error_code error = fill(fd, contents);
        if (!error) error = rename_without_replacing(partial, file);
        if (error) {
            ::unlink(partial.c_str());
            return error;
        }
        sync_folder(folder_of(file));
        return {};
    }

    // Through a link, the file it points to is emptied rather than removed:
    // the link keeps pointing to a file, so the next write lands where the
    // user keeps the file, and a link to nothing is never written through.
    std::error_code remove(const fs::path& file) override {
        if (is_link(file)) {
            if (rule_ == link_rule::refused) return make_error_code(save_file_error::is_a_link);
            std::error_code error;
            const fs::path target = resolve_links(file, error);
            if (error) return error;
            struct ::stat info {};
            if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT ? std::error_code() : last_error();
            return write_atomically(file, {});
        }
        struct ::stat info {};
        if (::lstat(file.c_str(), &info) == 0) {
            if (const std::error_code wrong = kind_error(info.st_mode)) return wrong;
        }
        if (::unlink(file.c_str()) == 0 || errno == ENOENT) return {};
        return last_error();
    }

private:
    // Writes, syncs and closes a temporary file.
    static std::error_code fill(int fd, std::string_view contents) {
        std::error_code error = write_all(fd, contents);
        if (!error && ::fsync(fd) != 0) error = last_error();
        if (::close(fd) != 0 && !error) error = last_error();
        return error;
    }

    // The file (or, for the save file's link, the file it points to) becomes
    // the contents. A file replaced keeps its permissions and a new one gets
    // the user's default ones, either no wider than `limit` when given.
    std::error_code write(const fs::path& file, std::string_view contents,
                          std::optional<mode_t> limit) {
        fs::path target = file;
        if (is_link(file)) {
            if (rule_ == link_rule::refused) return make_error_code(save_file_error::is_a_link);
            std::error_code error;
            target = resolve_links(file, error);
            if (error) return error;
        }
        mode_t mode = 0666;
        bool replaces = false;
        struct ::stat info {};
        if (::lstat(target.c_str(), &info) == 0) {
            if (const std::error_code wrong = kind_error(info.st_mode)) return wrong;
            mode = info.st_mode & 07777;
            replaces = true;
        } else if (errno != ENOENT) {
            return last_error();
        } else if (target != file) {
            return make_error_code(save_file_error::dangling_link);
        }
        if (limit) mode &= *limit;

        fs::path partial;
        const int fd = create_temporary(target, mode & 0666, target == file, partial);
        if (fd < 0) return last_error();
        // The umask narrowed the new file; one that replaces another takes
        // that one's permissions back.
        if (replaces) ::fchmod(fd, mode);
        std::error_code error = fill(fd, contents);
        if (!error && ::rename(partial.c_str(), target.c_str()) != 0) error = last_error();
        if (error) {
            ::unlink(partial.c_str());
            return error;
        }
        // Makes the rename itself survive a power cut.
        sync_folder(folder_of(target));
        return {};
    }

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

    link_rule rule_;
};

}  // namespace

std::unique_ptr<file_layer> make_posix_file_layer(link_rule rule) {
    return std::make_unique<posix_file_layer>(rule);
}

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
