/*
 * Prepares throwaway save folders for the benchmarks and labels results with the size of the
 * history behind them. The folders share one temporary directory, removed when the process ends
 * normally. A benchmark makes a folder, has write_history fill it, and can then pass it to
 * label_history.
 */
#include "bench/bench_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "frame/date_time.hpp"
#include "frame/save_unit.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/save_file.hpp"

namespace pelmora::bench {
namespace fs = std::filesystem;

namespace {

struct scratch_root {
    // The process id keeps benchmarks running at the same time out of each other's folders.
    fs::path path = fs::temp_directory_path() / ("pelmora-bench-" + std::to_string(::getpid()));
    ~scratch_root() {
        // Taking the error code keeps a failed removal from throwing out of a destructor, which
        // would end the process.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

scratch_root& root() {
    static scratch_root r;
    return r;
}

}  // namespace

fs::path scratch_folder(const std::string& name) {
    const fs::path folder = root().path / name;
    // Asking for a name again empties the earlier folder of that name.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void write_history(const fs::path& folder, std::int64_t days) {
    ini_file_store store(folder);
    // The first training day was `days` days before 1 March 2024, one a day.
    const double first_day =
        date_time_from_calendar({2024, 3, 1, 18, 30, 0}) - static_cast<double>(days);
    using namespace save_file;
    double sum = 0;
    save_unit file(store);
    file.write(first_time, 0);
    file.write(progress, 232);
    for (std::int64_t i = 0; i < days; ++i) {
        const std::string key = history_key(i);
        // Runs from 30 to 119 and starts over: day 89 gets 119, day 90 gets 30.
        const int reps = 30 + static_cast<int>(i % 90);
        file.write_text(date_section, key, date_text(first_day + static_cast<double>(i)));
        file.write_number(dailytotal_section, key, reps);
        sum += reps;
    }
    file.write(total, sum);
    file.write(day, static_cast<double>(days));
    file.write_number(programme_section, next_workout, first_day + static_cast<double>(days) + 1);
}

std::uintmax_t save_file_size(const fs::path& folder) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(folder / "savedata.ini", error);
    // A size that cannot be read, as with a missing file, counts as 0.
    return error ? 0 : size;
}

void label_history(benchmark::State& state, std::int64_t days, const fs::path& folder) {
    state.counters["days"] = static_cast<double>(days);
    state.counters["file_bytes"] = static_cast<double>(save_file_size(folder));
}

}  // namespace pelmora::bench
