// A whole frame of the app on a record page, whose draw hook reads its rows
// from the save file every frame, at growing history lengths; beside it the
// same frame over a store that reads and parses the file in every unit.

#include <algorithm>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/record_app.hpp"
#include "frame/date_time.hpp"
#include "frame/save_unit.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::bench {
namespace {

namespace fs = std::filesystem;

template <int page, store_kind kind>
void BM_RecordPageFrame(benchmark::State& state) {
    const std::int64_t days = state.range(0);
    record_app app("record-" + std::to_string(page) + "-" + std::to_string(days), days, kind);
    if (!app.show_page(page)) {
        state.SkipWithError("the record page could not be reached");
        return;
    }
    app.frame();
    const std::int64_t reads_before = app.reads();
    const std::int64_t parses_before = app.parses();
    for (auto _ : state) app.frame();
    const auto frames = static_cast<double>(state.iterations());
    const double reads = static_cast<double>(app.reads() - reads_before) / frames;
    const double expected = page == 1 ? 10 : 20;
    if (reads != expected) {
        state.SkipWithError(("the page read " + std::to_string(reads) + " values a frame, not " +
                             std::to_string(static_cast<int>(expected)))
                                .c_str());
        return;
    }
    state.counters["reads_per_frame"] = reads;
    state.counters["parses_per_frame"] =
        static_cast<double>(app.parses() - parses_before) / frames;
    label_history(state, days, app.folder());
}

// The rows' reads of one frame, made on the store directly: one unit, a
// `Date` text and a `Dailytotal` number per row, newest first.
template <int page, store_kind kind>
void BM_RecordRowsUnit(benchmark::State& state) {
    const std::int64_t days = state.range(0);
    const fs::path folder =
        scratch_folder("rows-" + std::to_string(page) + "-" + std::to_string(days));
    write_history(folder, days);
    auto* files = new counting_files(kind == store_kind::reparsing);
    ini_file_store store(folder, std::unique_ptr<file_layer>(files));
    const int rows = page == 1 ? 5 : 10;
    const std::int64_t newest = page == 1 ? days - 1 : days - 6;
    std::int64_t drawn = 0;
    const auto rows_unit = [&] {
        save_unit unit(store);
        for (int r = 0; r < rows; ++r) {
            const std::string key = std::to_string(newest - r);
            const std::string date = unit.read_text("Date", key, "None");
            const double reps = unit.read_number("Dailytotal", key, 0);
            drawn += (date != "None") + (reps > 0);
        }
    };
    // The first unit after launch parses the file in any store.
    rows_unit();
    const std::int64_t parses_before = files->reads;
    for (auto _ : state) rows_unit();
    benchmark::DoNotOptimize(drawn);
    state.counters["parses_per_frame"] = static_cast<double>(files->reads - parses_before) /
                                         static_cast<double>(state.iterations());
    label_history(state, days, folder);
}

void history_args(benchmark::internal::Benchmark* b) {
    for (std::int64_t days : history_sizes) b->Arg(days);
    b->ArgName("days")->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RecordPageFrame<1, store_kind::cached>)
    ->Name("BM_RecordFrame/page:1/cached")
    ->Apply(history_args);
BENCHMARK(BM_RecordPageFrame<2, store_kind::cached>)
    ->Name("BM_RecordFrame/page:2/cached")
    ->Apply(history_args);
BENCHMARK(BM_RecordPageFrame<1, store_kind::reparsing>)
    ->Name("BM_RecordFrame/page:1/reparsing")
    ->Apply(history_args);
BENCHMARK(BM_RecordPageFrame<2, store_kind::reparsing>)
    ->Name("BM_RecordFrame/page:2/reparsing")
    ->Apply(history_args);
BENCHMARK(BM_RecordRowsUnit<1, store_kind::cached>)
    ->Name("BM_RecordRowsUnit/page:1/cached")
    ->Apply(history_args);
BENCHMARK(BM_RecordRowsUnit<2, store_kind::cached>)
    ->Name("BM_RecordRowsUnit/page:2/cached")
    ->Apply(history_args);
BENCHMARK(BM_RecordRowsUnit<1, store_kind::reparsing>)
    ->Name("BM_RecordRowsUnit/page:1/reparsing")
    ->Apply(history_args);
BENCHMARK(BM_RecordRowsUnit<2, store_kind::reparsing>)
    ->Name("BM_RecordRowsUnit/page:2/reparsing")
    ->Apply(history_args);

}  // namespace
}  // namespace pelmora::bench
