#include "app/rest_cues.hpp"

namespace pelmora {
namespace {
constexpr int cued_seconds = 3;
}  // namespace

rest_cue rest_cue_watch::after_frame(const screen_facts& facts) {
    const int shown = facts.countdown.value_or(0);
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
