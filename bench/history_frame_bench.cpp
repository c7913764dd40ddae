// A whole frame of the app with the history view open over the main menu,
// at growing history lengths, beside its floor: a frame of the simplest
// screen that does the same work, one unit on the same store (which looks at
// the file's stamp) and the same draw ops appended as they are. The summary
// is worked out when the view opens; that cost is timed on its own.

#include <string>

#include "bench/bench_support.hpp"
#include "bench/record_app.hpp"
#include "frame/date_time.hpp"
#include "headless/headless_session.hpp"
#include "history/history_summary.hpp"
#include "history/history_view.hpp"
#include "sim/no_store.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::bench {
namespace {

const double bench_now = date_time_from_calendar({2024, 3, 1, 19, 0, 0});

sim::session_settings settings() {
    sim::session_settings s;
    s.now = bench_now;
    s.seed = 1;
    return s;
}

void BM_HistoryFrame(benchmark::State& state) {
    const std::int64_t days = state.range(0);
    const auto folder = scratch_folder("history-" + std::to_string(days));
    write_history(folder, days);
    ini_file_store store(folder);
    counting_store counted(store);
    sim::headless_session session(counted, settings());
    session.launch();
    session.app().press_app_bar(app_bar_action::history);
    session.run_frames(2);
    if (!session.app().history_open() || session.last_frame().empty()) {
        state.SkipWithError("the history view could not be opened");
        return;
    }
    const std::int64_t reads_before = counted.reads;
    for (auto _ : state) session.run_frames(1);
    const double reads = static_cast<double>(counted.reads - reads_before) /
                         static_cast<double>(state.iterations());
    // Every frame looks at the file's stamp and reads nothing while it stays.
    if (reads != 0) {
        state.SkipWithError(("the view read " + std::to_string(reads) + " values a frame").c_str());
        return;
    }
    state.counters["draw_ops"] = static_cast<double>(session.last_frame().size());
    label_history(state, days, folder);
}

// The floor's screen: one unit, then the ops it is given.
struct replaying_screen : controller {
    static constexpr std::string_view kind_name = "replaying_screen";
    static inline const draw_list* ops = nullptr;
    void on_draw(canvas& c) override {
        {
            save_unit file = open_save_file();
            benchmark::DoNotOptimize(file.contents_version());
        }
        c.draw(*ops);
    }
};

void BM_HistoryFrameFloor(benchmark::State& state) {
    const std::int64_t days = state.range(0);
    const auto folder = scratch_folder("history-floor-" + std::to_string(days));
    write_history(folder, days);
    ini_file_store store(folder);
    draw_list ops;
    {
        save_unit file(store);
        ops = history_layout(
            summarise_history(read_history(file), static_cast<long long>(bench_now)));
    }
    replaying_screen::ops = &ops;
    sim::sim_platform platform(store);
    globals values;
    screen_frame frame(values, platform.platform());
    frame.set_room_opener(room::room_start, [](screen_frame& f) { f.create<replaying_screen>(); });
    frame.launch();
    frame.run_frame();
    for (auto _ : state) frame.run_frame();
    state.counters["draw_ops"] = static_cast<double>(frame.last_frame().size());
    label_history(state, days, folder);
}

void BM_HistorySummary(benchmark::State& state) {
    const std::int64_t days = state.range(0);
    const auto folder = scratch_folder("history-summary-" + std::to_string(days));
    write_history(folder, days);
    ini_file_store store(folder);
    for (auto _ : state) {
        save_unit file(store);
        benchmark::DoNotOptimize(history_layout(
            summarise_history(read_history(file), static_cast<long long>(bench_now))));
    }
    label_history(state, days, folder);
}

void view_sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t days : history_sizes) b->Arg(days);
    b->ArgName("days")->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_HistoryFrame)->Apply(view_sizes);
BENCHMARK(BM_HistoryFrameFloor)->Apply(view_sizes);
BENCHMARK(BM_HistorySummary)->Apply(view_sizes);

}  // namespace
}  // namespace pelmora::bench
