#pragma once

// The size the desktop window opens at: portrait, in the proportions of the
// design space below the app bar, fitting the screen it opens on. Needs
// SDL's video started.

#include <SDL.h>

#include <algorithm>

#include "platform/sdl/scene.hpp"

namespace pelmora::desktop {

inline SDL_Point initial_window_size() {
    int height = 1000;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        height = std::min(height, usable.h * 9 / 10);
    return {static_cast<int>(height * design_width / (design_height + app_bar_height)), height};
}

}  // namespace pelmora::desktop
