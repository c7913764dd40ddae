#pragma once

#include "frame/screen_frame.hpp"

namespace pelmora {

// A cue beyond the screen as a rest ends: one in each of the countdown's last
// three seconds, and one as it runs out and the next set opens. The platform
// layers play them (a sound unlike the click, a vibration where the device
// has one); the countdown itself draws and clicks as it always has.
enum class rest_cue { none, last_seconds, rest_over };

// Watches the rest countdown's own numbers, frame by frame.
class rest_cue_watch {
public:
    // After each frame: the cue that frame calls for, if any.
    rest_cue after_frame(const screen_frame& frame);

private:
    int shown_ = 0;  // what the countdown showed after the last frame; 0: none was live
};

}  // namespace pelmora
