#pragma once

// The app bar in the window: its own strip above the letterboxed game area,
// as wide as the window, with the app's name at the left and the buttons of
// app/app_bar.hpp over the game area's right edge. Laid out in the strip's
// space (letterbox::strip_space); no SDL here.

#include <optional>

#include "app/app_bar.hpp"
#include "app/overlays.hpp"
#include "platform/sdl/scene.hpp"

namespace pelmora::desktop {

// The button at index i of app_bar_buttons, in the strip's space.
area app_bar_button_area(std::size_t index);

// The bar over the whole width of an output of output_width pixels; the
// History button shows pressed while the history view is open; in the
// theme's colours.
scene draw_app_bar(text_measure& measure, const letterbox& box, int output_width,
                   bool history_open, theme t = theme::light);

// The button a press in the strip's space lands on.
std::optional<app_bar_action> app_bar_press(double x, double y);

}  // namespace pelmora::desktop
