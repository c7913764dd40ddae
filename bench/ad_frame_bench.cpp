// A frame of the main menu while the advert controller waits for its
// interstitial (it asks for the status every frame), against the same frame
// with no advert controller at all.

#include <algorithm>
#include <string>

#include "bench/bench_support.hpp"
#include "frame/date_time.hpp"
#include "platform/sim/headless_session.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::bench {
namespace {

bool is_live(screen_frame& frame, std::string_view kind) {
    const auto kinds = frame.live_kinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

void BM_MainMenuFrame(benchmark::State& state) {
    const bool with_adverts = state.range(0) != 0;
    const auto folder = scratch_folder(std::string("menu-") + (with_adverts ? "ads" : "plain"));
    write_history(folder, 35);
    ini_file_store store(folder);
    sim::session_settings settings;
    settings.now = date_time_from_calendar({2024, 3, 1, 19, 0, 0});
    sim::headless_session session(store, settings);
    session.launch();
    screen_frame& frame = session.app().frame();
    if (!with_adverts) {
        for (controller* c : frame.live_controllers())
            if (c->kind() == "ad_control") frame.destroy(*c);
    }
    session.run_frames(30);
    if (!is_live(frame, "start_control") || is_live(frame, "ad_control") != with_adverts ||
        session.app().values().inter != 0) {
        state.SkipWithError("not the main menu with the advert controller as asked");
        return;
    }
    for (auto _ : state) session.run_frames(1);
    if (session.app().values().inter != 0) state.SkipWithError("the interstitial was shown");
}

BENCHMARK(BM_MainMenuFrame)
    ->ArgName("ad_control")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace pelmora::bench
