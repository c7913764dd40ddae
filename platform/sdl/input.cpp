/*
 * Turns SDL events into presses, releases and keys, keeping no state between calls. A pointer
 * event is first brought to an output pixel, whether it came from mouse or finger, and the
 * letterbox then maps that pixel to the game area or the strip. Keys are read in two independent
 * ways, for moving focus and for typing numbers. An event that does not fit the question asked
 * gives an empty result.
 */
#include "platform/sdl/input.hpp"

#include "platform/sdl/scene.hpp"

namespace pelmora::desktop {

namespace {

// The pixel of the output a press lands on, or, for its release, comes up at.
std::optional<std::pair<double, double>> pixel_of(const SDL_Event& event,
                                                  const window_metrics& window, bool release) {
    if (event.type == (release ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN)) {
        // A touch arrives as a finger; SDL's mouse copy of it is not a second press.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return std::nullopt;
        // Keeps the divisions below from a zero size.
        if (window.window_width <= 0 || window.window_height <= 0) return std::nullopt;
        // On high-DPI screens the window's units are not its pixels.
        const double px = event.button.x * static_cast<double>(window.output_width) /
                          window.window_width;
        const double py = event.button.y * static_cast<double>(window.output_height) /
                          window.window_height;
        return std::pair{px, py};
    }
    // SDL gives a finger's place as a fraction of the window, so 0.5 across 1600 pixels is 800.
    if (event.type == (release ? SDL_FINGERUP : SDL_FINGERDOWN))
        return std::pair{event.tfinger.x * window.output_width,
                         event.tfinger.y * window.output_height};
    return std::nullopt;
}

// Fitted anew for each event, so a resize counts as soon as the caller passes the new metrics.
letterbox box_of(const window_metrics& window) {
    return letterbox::fit(window.output_width, window.output_height, window.strip_units);
}

}  // namespace

std::optional<std::pair<double, double>> press_of(const SDL_Event& event,
                                                  const window_metrics& window) {
    const auto pixel = pixel_of(event, window, false);
    if (!pixel) return std::nullopt;
    return box_of(window).to_design(pixel->first, pixel->second);
}

std::optional<std::pair<double, double>> app_bar_press_of(const SDL_Event& event,
                                                          const window_metrics& window) {
    const auto pixel = pixel_of(event, window, false);
    if (!pixel) return std::nullopt;
    return box_of(window).to_strip(pixel->first, pixel->second);
}

// Both points come from one pixel and one box, so they agree with each other; for a press, the two
// are asked for separately.
std::optional<release> release_of(const SDL_Event& event, const window_metrics& window) {
    const auto pixel = pixel_of(event, window, true);
    if (!pixel) return std::nullopt;
    const letterbox box = box_of(window);
    return release{box.to_design(pixel->first, pixel->second),
                   box.to_strip(pixel->first, pixel->second)};
}

std::optional<focus_key> focus_key_of(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) return std::nullopt;
    switch (event.key.keysym.sym) {
    case SDLK_TAB:
        // KMOD_SHIFT covers the left and right shift keys.
        return (event.key.keysym.mod & KMOD_SHIFT) ? focus_key::shift_tab : focus_key::tab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return focus_key::enter;
    case SDLK_SPACE: return focus_key::space;
    case SDLK_ESCAPE: return focus_key::escape;
    case SDLK_UP: return focus_key::up;
    case SDLK_DOWN: return focus_key::down;
    case SDLK_LEFT: return focus_key::left;
    case SDLK_RIGHT: return focus_key::right;
    default: return std::nullopt;
    }
}

// Enter and Escape answer here and in focus_key_of alike, so the caller chooses which reading
// counts.
std::optional<key_press> key_of(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) return std::nullopt;
    const SDL_Keycode code = event.key.keysym.sym;
    if (code >= SDLK_0 && code <= SDLK_9) return key_press{key_press::digit, code - SDLK_0};
    // The keypad's codes run from 1 to 9 with 0 after them, so SDLK_KP_7 gives 6 + 1 = 7, and 0
    // needs its own case below.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return key_press{key_press::digit, code - SDLK_KP_1 + 1};
    switch (code) {
    case SDLK_KP_0: return key_press{key_press::digit, 0};
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return key_press{key_press::minus, 0};
    case SDLK_BACKSPACE: return key_press{key_press::backspace, 0};
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return key_press{key_press::enter, 0};
    case SDLK_ESCAPE: return key_press{key_press::escape, 0};
    default: return std::nullopt;
    }
}

}  // namespace pelmora::desktop
