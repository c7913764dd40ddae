#include "training_day/rest_cues.hpp"

#include "training_day/rest_screen.hpp"

namespace pelmora {
namespace {
constexpr int cued_seconds = 3;
}  // namespace

rest_cue rest_cue_watch::after_frame(const screen_frame& frame) {
    int shown = 0;
    for (const controller* live : frame.live_controllers())
        if (live->kind() == training_control_3::kind_name)
            shown = static_cast<const training_control_3*>(live)->units_left();
    const int before = shown_;
    shown_ = shown;
    if (shown == before) return rest_cue::none;
    if (shown >= 1 && shown <= cued_seconds) return rest_cue::last_seconds;
    // The countdown is gone after it showed 1: it ran out (or Continue came
    // in its last second, which ends the rest the same way).
    if (shown == 0 && before == 1) return rest_cue::rest_over;
    return rest_cue::none;
}

}  // namespace pelmora
