#pragma once

// Desktop input: which SDL events are presses and keys of the app.
//
// Implements: the left mouse button going down and a finger going down as
//   presses in design units, mapped through the letterbox (a press in the
//   bars is none); touches are taken once, as fingers, never again as the
//   mouse events SDL makes of them; digits, minus, backspace, Enter and
//   Escape for the question dialog; Tab, Shift+Tab, Enter, Space, Escape and
//   the arrows for keyboard focus.
//   The left button's and a finger's release, where a held press counts
//   (pointer cancellation: app_session::press_up).
// Lacks: drags and holds (the app uses none).

#include <SDL.h>

#include <optional>
#include <utility>

#include "app/overlays.hpp"
#include "frame/focus.hpp"

namespace pelmora::desktop {

struct window_metrics {
    int window_width = 0, window_height = 0;  // in the units of mouse events
    int output_width = 0, output_height = 0;  // in pixels
    double strip_units = 0;                   // the app bar's height in design units
};

// A press on the game area, in design units.
std::optional<std::pair<double, double>> press_of(const SDL_Event& event,
                                                  const window_metrics& window);
// A press on the app bar's strip above it, in the strip's space.
std::optional<std::pair<double, double>> app_bar_press_of(const SDL_Event& event,
                                                          const window_metrics& window);
// Where the left button or a finger came up: on the game area in design
// units, on the strip in its space, or on neither (both empty).
struct release {
    std::optional<std::pair<double, double>> game;
    std::optional<std::pair<double, double>> strip;
};
std::optional<release> release_of(const SDL_Event& event, const window_metrics& window);
std::optional<key_press> key_of(const SDL_Event& event);
std::optional<focus_key> focus_key_of(const SDL_Event& event);

}  // namespace pelmora::desktop
