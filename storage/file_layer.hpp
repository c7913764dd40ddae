#pragma once

// The few file operations the save file store needs, behind one seam so a
// test can make them fail the way a full or read-only disk would.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// What tells one version of a file from another without reading it.
struct file_stamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::uint64_t inode = 0;
    bool operator==(const file_stamp&) const = default;
};

class file_layer {
public:
    virtual ~file_layer() = default;
    // Nothing when the file is absent or cannot be read.
    virtual std::optional<std::string> read_whole(const std::filesystem::path& file) = 0;
    // A file that exists but cannot be examined counts as existing, so the
    // store tries to read it rather than taking it for absent.
    virtual file_stamp stat(const std::filesystem::path& file) = 0;
    // Either the file holds exactly the contents afterwards, or it is as it
    // was before and the result is false.
    virtual bool write_atomically(const std::filesystem::path& file, std::string_view contents) = 0;
    // True when the file is gone afterwards, also when it was never there.
    virtual bool remove(const std::filesystem::path& file) = 0;
};

std::unique_ptr<file_layer> make_posix_file_layer();

// The temporary file a write goes through before it replaces the file.
std::filesystem::path partial_file_of(const std::filesystem::path& file);

}  // namespace pelmora
