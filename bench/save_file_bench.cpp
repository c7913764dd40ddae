// The cost of one Done press on the set screen: a unit that reads `Total`,
// writes it back and so replaces the whole file, against the least any
// program pays to put the same bytes on disk as durably.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bench/bench_support.hpp"
#include "frame/save_unit.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/save_file.hpp"

namespace pelmora::bench {
namespace {

namespace fs = std::filesystem;

void done_press_unit(settings_store& store) {
    save_unit unit(store);
    unit.write(save_file::total, unit.read(save_file::total) + 12);
}

void BM_DonePressUnit(benchmark::State& state) {
    const std::int64_t days = state.range(0);
    const fs::path folder = scratch_folder("done-" + std::to_string(days));
    write_history(folder, days);
    ini_file_store store(folder);
    done_press_unit(store);
    for (auto _ : state) done_press_unit(store);
    label_history(state, days, folder);
}

std::string whole_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A new file, its fsync, the rename over the old one and the folder's fsync:
// what makes a replaced file survive a power cut, with nothing around it.
void write_durably(const fs::path& folder, const std::string& bytes) {
    const fs::path file = folder / "savedata.ini";
    const fs::path partial = folder / "savedata.ini.partial";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
    if (::rename(partial.c_str(), file.c_str()) != 0) std::abort();
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (folder_fd < 0 || ::fsync(folder_fd) != 0) std::abort();
    ::close(folder_fd);
}

void BM_DurableWriteFloor(benchmark::State& state) {
    const std::int64_t days = state.range(0);
    const fs::path source = scratch_folder("floor-source-" + std::to_string(days));
    write_history(source, days);
    {
        // The bytes the store writes after one Done press.
        ini_file_store store(source);
        done_press_unit(store);
    }
    const std::string bytes = whole_file(source / "savedata.ini");
    const fs::path folder = scratch_folder("floor-" + std::to_string(days));
    write_durably(folder, bytes);
    for (auto _ : state) write_durably(folder, bytes);
    label_history(state, days, folder);
}

// The first unit of a run (the main menu reading `Nextworkout`) finds no
// parsed file in memory and reads the whole history: part of every start.
void BM_FirstUnitOfRun(benchmark::State& state) {
    const std::int64_t days = state.range(0);
    const fs::path folder = scratch_folder("first-" + std::to_string(days));
    write_history(folder, days);
    double next = 0;
    for (auto _ : state) {
        ini_file_store store(folder);
        save_unit unit(store);
        next += unit.read_number(save_file::programme_section, save_file::next_workout, 0);
    }
    benchmark::DoNotOptimize(next);
    label_history(state, days, folder);
}

BENCHMARK(BM_FirstUnitOfRun)->ArgName("days")->Arg(0)->Arg(35)->Arg(3650)->Arg(100000)->Unit(
    benchmark::kMicrosecond);

// Repetitions are interleaved at random by run.sh, so the two sides see the
// same disk on average even while other programs use it.
void write_sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t days : {std::int64_t{35}, std::int64_t{3650}, std::int64_t{100000}})
        b->Arg(days);
    b->ArgName("days")->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DonePressUnit)->Apply(write_sizes);
BENCHMARK(BM_DurableWriteFloor)->Apply(write_sizes);

}  // namespace
}  // namespace pelmora::bench
