#pragma once

#include "frame/screen_facts.hpp"

namespace pelmora {

// A cue beyond the screen as a rest ends: one in each of the countdown's last
// three seconds, and one as it runs out and the next set opens. The shells
// sound them (a sound unlike the click, a vibration where the device has
// one); the countdown itself draws and clicks as it always has.
enum class rest_cue { none, last_seconds, rest_over };

// Watches the number the live screen counts down, frame by frame.
class rest_cue_watch {
public:
    // After each frame, with what the live screen tells: the cue that frame
    // calls for, if any.
    rest_cue after_frame(const screen_facts& facts);

private:
    int shown_ = 0;  // what the countdown showed after the last frame; 0: none was live
};

}  // namespace pelmora
