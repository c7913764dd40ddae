/*
 * Builds the scene laid over a frame from the overlays and at most one focus ring. The focused
 * index counts the screen's buttons, or the overlay's controls while one is open, so only one of
 * the two ring branches can run.
 */
#include "platform/sdl/focus_ring.hpp"

#include "platform/sdl/overlays.hpp"

namespace pelmora::desktop {

void add_button_ring(scene& out, renderer& drawing, const draw_list& frame, std::size_t op) {
    // An op past the end of the frame gets no ring.
    if (op >= frame.size()) return;
    double x = 0, y = 0, w = 0, h = 0;
    drawing.drawn_bounds(frame[op], x, y, w, h);
    add_focus_ring(out, x, y, w, h, drawing.shown_theme());
}

scene over_the_frame(const overlays& shown, const focus_model& focus, bool ring,
                     renderer& drawing, const draw_list& frame) {
    scene out;
    const theme t = drawing.shown_theme();
    const std::optional<std::size_t> focused = ring ? focus.focused() : std::nullopt;
    // The 0 is a filler: both uses of at check focused first.
    const std::size_t at = focused.value_or(0);
    // A screen's ring goes under the banner and reminders; an overlay's over it.
    if (focused && !focus.overlay_open()) add_button_ring(out, drawing, frame, focus.screen().buttons[at].op);
    scene over = draw_overlays(shown, drawing, t);
    out.insert(out.end(), over.begin(), over.end());
    if (focused && focus.overlay_open()) {
        const std::optional<overlay_view> view = shown.view();
        // The index is checked against the view just fetched.
        if (view && at < view->controls.size()) {
            const area& a = view->controls[at].where;
            add_focus_ring(out, a.x, a.y, a.w, a.h, t);
        }
    }
    return out;
}

}  // namespace pelmora::desktop
