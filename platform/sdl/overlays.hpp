#pragma once

// The overlays as the desktop draws them, over the screens: the model and
// what each says are the app's (app/overlays.hpp); this lays them out.
//
// Implements: the question dialog (prompt wrapped to fit, the number field,
//   its error, on-screen keys 0-9, minus and backspace, Cancel and OK), a
//   message with OK, a yes-or-no question with its heading, the house
//   advert full screen with its close button and as a banner below the
//   content, and the reminder toast at the top.
// Lacks: animation.

#include "app/overlays.hpp"
#include "platform/sdl/scene.hpp"

namespace pelmora::desktop {

// What shows now, for the renderer; the measure wraps the texts.
scene draw_overlays(const overlays& shown, text_measure& measure, theme t = theme::light);

}  // namespace pelmora::desktop
