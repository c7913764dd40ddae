// The desktop renderer drawing a frame of record page 2 offscreen with SDL's
// software renderer, once its cache of rendered text lines is warm, against
// a frame with an empty draw list; and the same page drawn 1,000 frames on
// end, which must render no line again while the page does not change.
// Beside them, whole frames of record page 1 (the app's frame and its
// drawing) whose newest Date value was made 100 KB or 1 MB long by hand,
// against the same page with a date of the usual length.

#include <string>

#include "bench/record_app.hpp"
#include "platform/sdl/snapshot.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::bench {
namespace {

constexpr std::int64_t drawn_history = 3650;

// Record page 2 as the app draws it over ten years of history.
bool record_page_2_draws(draw_list& draws) {
    record_app app("draw-record-2", drawn_history, store_kind::cached);
    if (!app.show_page(2)) return false;
    app.frame();
    draws = app.last_frame();
    return !draws.empty();
}

desktop::snapshot& camera() {
    static desktop::snapshot shot;
    return shot;
}

void BM_DrawEmptyFrame(benchmark::State& state) {
    desktop::snapshot& shot = camera();
    if (!shot.ok()) {
        state.SkipWithError(shot.error().c_str());
        return;
    }
    const draw_list nothing;
    shot.draw(nothing);
    for (auto _ : state) shot.draw(nothing);
}

// frames_per_iteration frames of the same page in each timed iteration; the
// time is reported per frame.
void BM_DrawRecordPage2(benchmark::State& state) {
    const std::int64_t frames_per_iteration = state.range(0);
    desktop::snapshot& shot = camera();
    draw_list draws;
    if (!shot.ok()) {
        state.SkipWithError(shot.error().c_str());
        return;
    }
    if (!record_page_2_draws(draws)) {
        state.SkipWithError("record page 2 could not be reached");
        return;
    }
    // Warms the cache: every line of the page is rendered here, once.
    shot.draw(draws);
    const long rendered_before = shot.drawing().lines_rendered();
    for (auto _ : state)
        for (std::int64_t i = 0; i < frames_per_iteration; ++i) shot.draw(draws);
    const auto frames = static_cast<double>(state.iterations() * frames_per_iteration);
    state.counters["draw_ops"] = static_cast<double>(draws.size());
    state.counters["lines_rendered_per_frame"] =
        static_cast<double>(shot.drawing().lines_rendered() - rendered_before) / frames;
    state.counters["cached_lines"] = static_cast<double>(shot.drawing().cached_lines());
    state.SetItemsProcessed(state.iterations() * frames_per_iteration);
}

// The app's frame of record page 1 and its drawing, over a history whose
// newest Date value holds date_bytes bytes: the usual date text at 8, a
// hand-edited value at 100 KB and 1 MB.
void BM_RecordPage1LongDate(benchmark::State& state) {
    const auto date_bytes = static_cast<std::size_t>(state.range(0));
    desktop::snapshot& shot = camera();
    if (!shot.ok()) {
        state.SkipWithError(shot.error().c_str());
        return;
    }
    constexpr std::int64_t days = 35;
    record_app app("draw-long-date-" + std::to_string(date_bytes), days, store_kind::cached);
    {
        ini_file_store by_hand(app.folder());
        by_hand.begin_unit();
        by_hand.write_text("Date", std::to_string(days - 1),
                           std::string(date_bytes, '1').replace(1, 1, "/"));
        by_hand.end_unit();
    }
    if (!app.show_page(1)) {
        state.SkipWithError("record page 1 could not be reached");
        return;
    }
    app.frame();
    shot.draw(app.last_frame());
    const long rendered_before = shot.drawing().lines_rendered();
    for (auto _ : state) {
        app.frame();
        shot.draw(app.last_frame());
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["date_bytes"] = static_cast<double>(date_bytes);
    state.counters["lines_rendered_per_frame"] =
        static_cast<double>(shot.drawing().lines_rendered() - rendered_before) / frames;
    state.counters["cached_lines"] = static_cast<double>(shot.drawing().cached_lines());
    state.counters["cached_line_bytes"] = static_cast<double>(shot.drawing().cached_line_bytes());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DrawEmptyFrame)->Name("BM_DrawFrame/empty")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawRecordPage2)
    ->Name("BM_DrawFrame/record_page_2/warm")
    ->Arg(1)
    ->ArgName("frames")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawRecordPage2)
    ->Name("BM_DrawFrame/record_page_2/run_of")
    ->Arg(1000)
    ->ArgName("frames")
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RecordPage1LongDate)
    ->Name("BM_DrawFrame/record_page_1/long_date")
    ->Arg(8)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->ArgName("date_bytes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace pelmora::bench
