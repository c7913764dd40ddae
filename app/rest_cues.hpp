#pragma once

#include <vector>

#include "frame/screen_facts.hpp"

namespace pelmora {

// A cue beyond the screen as a rest ends: one in each of the countdown's last
// three seconds, and one as it runs out and the next set opens. The shells
// sound them (a sound unlike the click, a vibration where the device has
// one); the countdown itself draws and clicks as it always has.
enum class rest_cue { none, last_seconds, rest_over };

// A cue ahead of time: the frames from the one that told of it to the one
// that calls for it.
struct rest_cue_moment {
    long frames_on = 0;
    rest_cue cue = rest_cue::none;
    bool operator==(const rest_cue_moment&) const = default;
};

// What a frame changed about the rest, for a shell that schedules the cues
// on a clock of its own (the page's audio clock keeps time in a hidden tab,
// whose frames come late): a rest began, with every cue it will call for
// if it runs out; or it ended before its end, on Continue, and the cues
// still ahead are off.
struct rest_news {
    enum class kind { none, began, ended_early } what = kind::none;
    std::vector<rest_cue_moment> moments;  // when it began
};

// The cues, and their frames, of a countdown that shows `shown` now and
// falls by one every frames_per_unit frames until it runs out: the same
// rule the watch applies frame by frame.
std::vector<rest_cue_moment> rest_cue_moments(int shown, int frames_per_unit);

// Watches the number the live screen counts down, frame by frame.
class rest_cue_watch {
public:
    // After each frame, with what the live screen tells: the cue that frame
    // calls for, if any.
    rest_cue after_frame(const screen_facts& facts);
    // What the last after_frame saw change about the rest.
    const rest_news& news() const { return news_; }

private:
    int shown_ = 0;  // what the countdown showed after the last frame; 0: none was live
    rest_news news_;
};

}  // namespace pelmora
