// A frame of the main menu while the advert controller waits for its
// interstitial (it asks for the status every frame), against the same frame
// with no advert controller at all, and with one that has shown its
// interstitial and asks nothing more: the difference between the last two
// is what the controller costs by being live, apart from its query.

#include <algorithm>
#include <string>

#include "bench/bench_support.hpp"
#include "frame/date_time.hpp"
#include "headless/headless_session.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::bench {
namespace {

bool is_live(screen_frame& frame, std::string_view kind) {
    const auto kinds = frame.live_kinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

enum adverts_state { no_adverts = 0, waiting = 1, shown = 2 };

void BM_MainMenuFrame(benchmark::State& state) {
    const auto adverts = static_cast<adverts_state>(state.range(0));
    const auto folder = scratch_folder("menu-" + std::to_string(state.range(0)));
    write_history(folder, 35);
    ini_file_store store(folder);
    sim::session_settings settings;
    settings.now = date_time_from_calendar({2024, 3, 1, 19, 0, 0});
    sim::headless_session session(store, settings);
    session.launch();
    screen_frame& frame = session.app().frame();
    if (adverts == no_adverts) {
        for (controller* c : frame.live_controllers())
            if (c->kind() == "ad_control") frame.destroy(*c);
    }
    if (adverts == shown) session.platform().ads.set_status(interstitial_status::ready);
    session.run_frames(30);
    const int inter_wanted = adverts == shown ? 1 : 0;
    if (!is_live(frame, "start_control") ||
        is_live(frame, "ad_control") != (adverts != no_adverts) ||
        session.app().values().inter != inter_wanted) {
        state.SkipWithError("not the main menu with the advert controller as asked");
        return;
    }
    for (auto _ : state) session.run_frames(1);
    if (session.app().values().inter != inter_wanted) state.SkipWithError("the adverts changed");
}

BENCHMARK(BM_MainMenuFrame)
    ->ArgName("ad_control")
    ->Arg(no_adverts)
    ->Arg(waiting)
    ->Arg(shown)
    ->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace pelmora::bench
