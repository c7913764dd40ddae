#pragma once

// The desktop's focus ring: where keyboard focus is, drawn over the frame or
// over the overlay on show, as scene ops so that a focus change is a change
// of what the window shows like any other.

#include <cstddef>
#include <optional>

#include "app/overlays.hpp"
#include "frame/canvas.hpp"
#include "frame/focus.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/scene.hpp"

namespace pelmora::desktop {

// The ring around the op of the frame that drew the focused button.
void add_button_ring(scene& out, renderer& drawing, const draw_list& frame, std::size_t op);

// What shows over the frame: the overlays, and the ring while it shows (once
// the keyboard is in use), around the focused control of the overlay on show
// or the focused button of the screen.
scene over_the_frame(const overlays& shown, const focus_model& focus, bool ring,
                     renderer& drawing, const draw_list& frame);

}  // namespace pelmora::desktop
