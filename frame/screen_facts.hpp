#pragma once

// What a screen tells of itself beyond its picture, for what the app says
// and sounds about it: the cues as a rest runs out, and what a screen reader
// is told. A screen fills in what it knows (controller::tell); the frame asks
// the live screen after every frame. Nothing here changes what a screen
// draws or does.

#include <optional>

namespace pelmora {

struct screen_facts {
    // The serial of the screen that tells them (it changes whenever a new
    // screen takes over), as keyboard focus counts screens; 0 for none.
    long screen = 0;
    // The number a countdown shows now: the rest between sets.
    std::optional<int> countdown;
    // The frames each of its numbers shows for, so that its cues can be
    // planned ahead on a shell's own clock.
    std::optional<int> countdown_unit_frames;
    // The repetitions a set asks for.
    std::optional<int> repetitions;
};

}  // namespace pelmora
