#pragma once

// Files kept in memory, for the fuzz targets and for tests that make the disk
// misbehave on purpose: a write can be refused outright, or run out of space
// part way and leave a torn temporary file behind, as a full disk does.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "storage/file_layer.hpp"

namespace pelmora::reliability {

struct memory_disk {
    std::map<std::filesystem::path, std::string> files;
    std::map<std::filesystem::path, std::uint64_t> inodes;
    std::int64_t clock = 0;
    std::uint64_t next_inode = 1;

    bool refuse_writes = false;
    bool refuse_reads = false;
    bool refuse_removes = false;
    // Bytes a write may still put on the disk before it fails; none: no limit.
    std::optional<std::size_t> space_left;

    int writes_tried = 0;
    int writes_done = 0;

    bool has(const std::filesystem::path& file) const { return files.count(file) != 0; }
    std::string text(const std::filesystem::path& file) const {
        const auto found = files.find(file);
        return found == files.end() ? std::string() : found->second;
    }
    void put(const std::filesystem::path& file, std::string_view contents) {
        files[file] = std::string(contents);
        inodes[file] = next_inode++;
        ++clock;
    }
};

class memory_files final : public file_layer {
public:
    explicit memory_files(memory_disk& disk) : disk_(disk) {}

    std::optional<std::string> read_whole(const std::filesystem::path& file,
                                          std::error_code& error) override {
        error.clear();
        if (disk_.refuse_reads) error = std::make_error_code(std::errc::io_error);
        else if (!disk_.has(file)) error = std::make_error_code(std::errc::no_such_file_or_directory);
        if (error) return std::nullopt;
        return disk_.text(file);
    }

    file_stamp stat(const std::filesystem::path& file) override {
        const auto found = disk_.files.find(file);
        if (found == disk_.files.end()) return {};
        // The clock stands in for the modification time: every change moves it.
        return file_stamp{true, found->second.size(), disk_.clock, disk_.inodes[file]};
    }

    std::error_code write_atomically(const std::filesystem::path& file,
                                     std::string_view contents) override {
        ++disk_.writes_tried;
        if (disk_.refuse_writes) return std::make_error_code(std::errc::read_only_file_system);
        const std::filesystem::path partial = temporary_of(file);
        if (disk_.space_left && contents.size() > *disk_.space_left) {
            // The disk filled up while the temporary file was being written;
            // the torn file stays behind, as after a crash in the real layer.
            disk_.put(partial, contents.substr(0, *disk_.space_left));
            return std::make_error_code(std::errc::no_space_on_device);
        }
        disk_.files.erase(partial);
        disk_.put(file, contents);
        ++disk_.writes_done;
        return {};
    }

    std::error_code remove(const std::filesystem::path& file) override {
        if (disk_.refuse_removes) return std::make_error_code(std::errc::permission_denied);
        disk_.files.erase(file);
        ++disk_.clock;
        return {};
    }

    // The one temporary file this disk writes through.
    static std::filesystem::path temporary_of(const std::filesystem::path& file) {
        return file.parent_path() / (temporary_prefix_of(file) + "memory");
    }

private:
    memory_disk& disk_;
};

}  // namespace pelmora::reliability
