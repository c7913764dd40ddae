#pragma once

// The design space every screen lays out in: x grows rightward and y
// downward, in units of a phone screen 640 wide and 1136 tall. Each renderer
// letterboxes it into its window, and maps presses back into it.

namespace pelmora {

inline constexpr double design_width = 640;
inline constexpr double design_height = 1136;

}  // namespace pelmora
