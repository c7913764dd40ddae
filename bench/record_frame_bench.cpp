// A whole frame of the app on a record page, whose draw hook reads its rows
// from the save file every frame, at growing history lengths; beside it the
// same frame over a store that reads and parses the file in every unit.

#include <algorithm>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/record_app.hpp"

namespace pelmora::bench {
namespace {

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
    // Two reads for each row that has a day to show: a row of an index
    // below 0 is blank whether or not it is looked up.
    const std::int64_t rows = page == 1 ? std::clamp<std::int64_t>(days, 0, 5)
                                        : std::clamp<std::int64_t>(days - 5, 0, 10);
    const double expected = 2.0 * static_cast<double>(rows);
    if (reads != expected) {
        state.SkipWithError(("the page read " + std::to_string(reads) + " values a frame, not " +
                             std::to_string(expected))
                                .c_str());
        return;
    }
    state.counters["reads_per_frame"] = reads;
    state.counters["parses_per_frame"] =
        static_cast<double>(app.parses() - parses_before) / frames;
    label_history(state, days, app.folder());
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

}  // namespace
}  // namespace pelmora::bench
