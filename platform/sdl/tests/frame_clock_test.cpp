#include <gtest/gtest.h>

#include "platform/sdl/frame_clock.hpp"

namespace pelmora::desktop {
namespace {

constexpr frame_clock::nanoseconds ms = 1'000'000;
constexpr frame_clock::nanoseconds second = 1000 * ms;
constexpr frame_clock::nanoseconds start = 5 * second;  // any moment the clock starts at

TEST(FrameClock, FramesFallDueEveryThirtiethOfASecondFromTheStart) {
    frame_clock clock(start);
    struct {
        frame_clock::nanoseconds at;  // after the start
        long due;
    } wakes[] = {
        {0, 1},             // the first frame at once
        {33 * ms, 0},       // not yet the second
        {33'333'334, 1},    // the second, at the first nanosecond at or past 1/30 s
        {50 * ms, 0},
        {66'666'667, 1},    // the third
        {200 * ms, 4},      // a late wake runs the four it owes: frames 3 to 6
        {200 * ms, 0},
        {second, 24},       // frames 7 to 30: 31 in the first second and its end
        {second + 10 * ms, 0},
    };
    for (const auto& wake : wakes)
        EXPECT_EQ(clock.take_due(start + wake.at), wake.due) << "at " << wake.at << " ns";
}

TEST(FrameClock, KeepsThirtyFramesASecondWhateverTheWakes) {
    frame_clock clock(start);
    long frames = 0;
    // Wakes that come late by odd amounts, as a busy machine's do.
    for (frame_clock::nanoseconds now = start; now < start + 60 * second; now += 7 * ms + now % 13 * ms)
        frames += clock.take_due(now);
    frames += clock.take_due(start + 60 * second - 1);
    EXPECT_EQ(frames, 60 * 30);
    EXPECT_EQ(clock.next_due(), start + 60 * second);
}

TEST(FrameClock, TheNextDueIsWhereTheWaitEnds) {
    frame_clock clock(start);
    clock.take_due(start);
    EXPECT_EQ(clock.next_due(), start + 33'333'334);
    EXPECT_EQ(clock.take_due(clock.next_due() - 1), 0);
    EXPECT_EQ(clock.take_due(clock.next_due()), 1);
    // Over days the frames stay on the start's grid, with no drift.
    frame_clock long_run(start);
    long_run.take_due(start + 86'400 * second);
    EXPECT_EQ(long_run.next_due(), start + 86'400 * second + 33'333'334);
}

TEST(FrameClock, AStallLongerThanTheLongestCountRunsAtMostItsFrames) {
    frame_clock clock(start);
    clock.take_due(start);
    // Exactly the limit is still run in full.
    EXPECT_EQ(clock.take_due(start + frame_clock::catch_up_limit * second / 30),
              frame_clock::catch_up_limit);
    // An hour asleep: two minutes of frames, then the pace goes on from now.
    const frame_clock::nanoseconds woke = start + 3600 * second;
    EXPECT_EQ(clock.take_due(woke), frame_clock::catch_up_limit);
    EXPECT_EQ(clock.take_due(woke + 33 * ms), 0);
    EXPECT_EQ(clock.take_due(woke + 34 * ms), 1);
}

}  // namespace
}  // namespace pelmora::desktop
