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

    std::optional<std::string> read_whole(const std::filesystem::path& file) override {
        if (disk_.refuse_reads || !disk_.has(file)) return std::nullopt;
        return disk_.text(file);
    }

    file_stamp stat(const std::filesystem::path& file) override {
        const auto found = disk_.files.find(file);
        if (found == disk_.files.end()) return {};
        // The clock stands in for the modification time: every change moves it.
        return file_stamp{true, found->second.size(), disk_.clock, disk_.inodes[file]};
    }

    bool write_atomically(const std::filesystem::path& file, std::string_view contents) override {
        ++disk_.writes_tried;
        if (disk_.refuse_writes) return false;
        const std::filesystem::path partial = partial_file_of(file);
        if (disk_.space_left && contents.size() > *disk_.space_left) {
            // The disk filled up while the temporary file was being written.
            disk_.put(partial, contents.substr(0, *disk_.space_left));
            return false;
        }
        disk_.files.erase(partial);
        disk_.put(file, contents);
        ++disk_.writes_done;
        return true;
    }

    bool remove(const std::filesystem::path& file) override {
        if (disk_.refuse_removes) return false;
        disk_.files.erase(file);
        ++disk_.clock;
        return true;
    }

private:
    memory_disk& disk_;
};

}  // namespace pelmora::reliability
