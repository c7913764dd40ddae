// The desktop renderer drawing a frame of record page 2 offscreen with SDL's
// software renderer, once its cache of rendered text lines is warm, against
// a frame with an empty draw list; and the same page drawn 1,000 frames on
// end, which must render no line again while the page does not change.

#include <string>

#include "bench/record_app.hpp"
#include "platform/sdl/snapshot.hpp"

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

}  // namespace
}  // namespace pelmora::bench
