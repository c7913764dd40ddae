#pragma once

// What the benchmarks share: a scratch folder per run, save files with a
// given history, and file layers that count or defeat the store's cache.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "storage/file_layer.hpp"

namespace pelmora::bench {

// The history lengths measured: none, one screenful of record pages, ten
// years of daily training, and a stress size far past any real user.
inline constexpr std::int64_t history_sizes[] = {0, 35, 3650, 100000};

// A fresh folder under the system's temporary folder, removed at exit.
std::filesystem::path scratch_folder(const std::string& name);

// Writes savedata.ini into folder as the app leaves it after `days`
// completed training days, through the app's own store.
void write_history(const std::filesystem::path& folder, std::int64_t days);

// The size in bytes of the save file in folder.
std::uintmax_t save_file_size(const std::filesystem::path& folder);

// The real file operations, counting whole-file reads so a benchmark can
// show how often the file was parsed.
class counting_files : public file_layer {
public:
    explicit counting_files(bool always_changed = false) : always_changed_(always_changed) {}

    std::optional<std::string> read_whole(const std::filesystem::path& file,
                                          std::error_code& error) override {
        ++reads;
        return real_->read_whole(file, error);
    }
    // With always_changed the stamp never repeats, so every unit reads and
    // parses the whole file, as a store without a cache would.
    file_stamp stat(const std::filesystem::path& file) override {
        file_stamp stamp = real_->stat(file);
        if (always_changed_) stamp.modified_ns += ++changes_;
        return stamp;
    }
    std::error_code write_atomically(const std::filesystem::path& file,
                                     std::string_view contents) override {
        return real_->write_atomically(file, contents);
    }
    std::error_code remove(const std::filesystem::path& file) override {
        return real_->remove(file);
    }

    std::int64_t reads = 0;

private:
    bool always_changed_;
    std::int64_t changes_ = 0;
    std::unique_ptr<file_layer> real_ = make_posix_file_layer();
};

// Reports the history length and the file size beside a benchmark's time.
void label_history(benchmark::State& state, std::int64_t days,
                   const std::filesystem::path& folder);

}  // namespace pelmora::bench
