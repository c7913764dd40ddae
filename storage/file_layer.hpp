#pragma once

// The few file operations the save file store needs, behind one seam so a
// test can make them fail the way a full or read-only disk would. Each
// failure comes with its reason, so the user can be told what went wrong.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace pelmora {

// What tells one version of a file from another without reading it.
struct file_stamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::uint64_t inode = 0;
    bool operator==(const file_stamp&) const = default;
};

// Failures of the save file that the system's own error numbers do not name.
enum class save_file_error {
    not_a_regular_file = 1,  // a device, a pipe, a socket
    too_large,               // larger than largest_save_file
    storage_full,            // the browser's storage for the page is used up
    is_a_link,               // a file of the data folder that the app never follows
    dangling_link,           // the save file is a link to a file that does not exist
};
const std::error_category& save_file_category();
std::error_code make_error_code(save_file_error error);

// A save file larger than this is refused unread. A training day adds about
// 25 bytes, so 256 MB holds ten million days, far more than a lifetime,
// while a file that big can only be a mistake (or a device that never ends).
inline constexpr std::uint64_t largest_save_file = 256ull << 20;

class file_layer {
public:
    virtual ~file_layer() = default;
    // Nothing, with the reason, when the file is absent or cannot be read.
    // A file that is not a regular file or is larger than largest_save_file
    // is refused without reading it, so a device or a pipe can never hang or
    // fill the memory.
    virtual std::optional<std::string> read_whole(const std::filesystem::path& file,
                                                  std::error_code& error) = 0;
    // A file that exists but cannot be examined counts as existing, so the
    // store tries to read it rather than taking it for absent.
    virtual file_stamp stat(const std::filesystem::path& file) = 0;
    // Either the file holds exactly the contents afterwards and the result is
    // no error, or it is as it was before and the result says why not. A file
    // it replaces keeps its permissions; one it makes has the user's default
    // ones (0666 less the umask).
    virtual std::error_code write_atomically(const std::filesystem::path& file,
                                             std::string_view contents) = 0;
    // No error when the file is gone afterwards, also when it was never there.
    virtual std::error_code remove(const std::filesystem::path& file) = 0;

    // A copy of the file `original` (a backup, an export of its history): as
    // write_atomically, but what it leaves is no wider than original, so a
    // save the user keeps to themselves is never copied where others read.
    virtual std::error_code write_copy(const std::filesystem::path& file,
                                       std::string_view contents,
                                       const std::filesystem::path& original) {
        (void)original;
        return write_atomically(file, contents);
    }
    // As write_copy, for a file that must not exist yet: whatever is at that
    // name already (a file, a folder, a link) is never replaced nor followed,
    // and the result is then file_exists.
    virtual std::error_code write_new(const std::filesystem::path& file,
                                      std::string_view contents,
                                      const std::filesystem::path& original) {
        if (stat(file).exists) return std::make_error_code(std::errc::file_exists);
        return write_copy(file, contents, original);
    }
};

// How the system's file layer takes a symbolic link at the file's name.
enum class link_rule {
    // The save file's rule: a link the user made to keep the file elsewhere
    // is followed, but only to a file that exists, so a planted or stale
    // link can never have the app make files and folders where it points.
    followed_to_a_file,
    // Every other file of the data folder: a link is refused with
    // is_a_link and left as it is.
    refused,
};

std::unique_ptr<file_layer> make_posix_file_layer(link_rule rule = link_rule::followed_to_a_file);

// Every temporary file a write of this file goes through begins with this
// name; only the one holder of the data folder may sweep them away.
std::string temporary_prefix_of(const std::filesystem::path& file);
// The temporary files and those of earlier versions beside the file (and
// beside the file a link of that name points to); what could not be removed
// is left alone. Returns how many went.
std::size_t remove_stray_temporaries(const std::filesystem::path& file);

}  // namespace pelmora

template <>
struct std::is_error_code_enum<pelmora::save_file_error> : std::true_type {};
