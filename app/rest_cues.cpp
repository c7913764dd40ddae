#include "app/rest_cues.hpp"

namespace pelmora {
namespace {
constexpr int cued_seconds = 3;

// The one rule: the cue of a frame after which the countdown shows `shown`,
// having shown `before` (0: no countdown).
rest_cue cue_between(int before, int shown) {
    if (shown == before) return rest_cue::none;
    if (shown >= 1 && shown <= cued_seconds) return rest_cue::last_seconds;
    // The countdown is gone after it showed 1: it ran out (or Continue came
    // in its last second, which ends the rest the same way).
    if (shown == 0 && before == 1) return rest_cue::rest_over;
    return rest_cue::none;
}
}  // namespace

std::vector<rest_cue_moment> rest_cue_moments(int shown, int frames_per_unit) {
    std::vector<rest_cue_moment> moments;
    for (int unit = shown; unit >= 1; --unit) {
        const rest_cue cue = cue_between(unit, unit - 1);
        if (cue != rest_cue::none)
            moments.push_back({static_cast<long>(shown - unit + 1) * frames_per_unit, cue});
    }
    return moments;
}

rest_cue rest_cue_watch::after_frame(const screen_facts& facts) {
    const int shown = facts.countdown.value_or(0);
    const int before = shown_;
    shown_ = shown;
    news_ = {};
    // A countdown that does not say how long each number shows cannot be
    // planned ahead; its cues still come frame by frame.
    if (before == 0 && shown > 0 && facts.countdown_unit_frames)
        news_ = {rest_news::kind::began, rest_cue_moments(shown, *facts.countdown_unit_frames)};
    else if (before > 1 && shown == 0)
        news_.what = rest_news::kind::ended_early;
    return cue_between(before, shown);
}

}  // namespace pelmora
