#pragma once

// The pace of the app's frames, which every shell's clock keeps: one falls
// due every 1/30 s. A shell that was stopped (a hidden tab, a suspended
// machine) runs the frames it missed back to back, at most catch_up_frames
// of them, and lets the rest of the time go: two minutes, the longest rest
// countdown (120 units of 30 frames), so that a rest counts on through any
// absence it could outlast.

namespace pelmora {

inline constexpr int frames_per_second = 30;
inline constexpr int catch_up_frames = 120 * frames_per_second;

}  // namespace pelmora
