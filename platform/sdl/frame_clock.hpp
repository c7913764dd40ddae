#pragma once

// The pace of the app's frames: one falls due every 1/30 s of the clock's
// time, counted from the start, so waking a little late never slows the app
// down. A loop that wakes after several frames fell due runs them back to
// back, so timers, the rest countdown and arming keep the clock's pace.
// After a stall longer than the longest count the app keeps (a suspended
// machine), it runs catch_up_limit of them and lets the rest of the time go.
// Nothing here knows SDL: the caller reads the clock.

#include <cstdint>

#include "frame/frame_pace.hpp"

namespace pelmora::desktop {

class frame_clock {
public:
    using nanoseconds = std::int64_t;
    static constexpr int frames_per_second = pelmora::frames_per_second;
    // Two minutes of frames: the longest rest countdown.
    static constexpr long catch_up_limit = pelmora::catch_up_frames;

    // The first frame falls due at start.
    explicit frame_clock(nanoseconds start) : start_(start) {}

    // The frames due by now, which the caller runs; 0 before the next is due.
    long take_due(nanoseconds now);
    // When the next frame falls due.
    nanoseconds next_due() const { return start_ + offset_of(taken_); }

private:
    static nanoseconds offset_of(std::int64_t frames);
    static std::int64_t frames_within(nanoseconds elapsed);

    nanoseconds start_;
    std::int64_t taken_ = 0;  // frames handed out since start_
};

}  // namespace pelmora::desktop
