#include "platform/sdl/frame_clock.hpp"

namespace pelmora::desktop {

namespace {
constexpr std::int64_t second = 1'000'000'000;
}  // namespace

// Whole seconds and the frames within one are counted apart, so neither the
// sum drifts nor the product overflows over years of running. Frame n falls
// due at the first nanosecond at or after n/30 s, so frames_within of that
// moment is n.
frame_clock::nanoseconds frame_clock::offset_of(std::int64_t frames) {
    const std::int64_t within = frames % frames_per_second;
    return frames / frames_per_second * second +
           (within * second + frames_per_second - 1) / frames_per_second;
}

std::int64_t frame_clock::frames_within(nanoseconds elapsed) {
    return elapsed / second * frames_per_second + elapsed % second * frames_per_second / second;
}

long frame_clock::take_due(nanoseconds now) {
    if (now < next_due()) return 0;
    // Frames 0 to frames_within(now - start_) are due by now.
    const std::int64_t owed = frames_within(now - start_) + 1 - taken_;
    if (owed > catch_up_limit) {
        start_ = now;
        taken_ = 1;
        return catch_up_limit;
    }
    taken_ += owed;
    return static_cast<long>(owed);
}

}  // namespace pelmora::desktop
