#include "platform/sdl/focus_ring.hpp"

#include <string>
#include <vector>

namespace pelmora::desktop {

void add_button_ring(scene& out, renderer& drawing, const draw_list& frame, std::size_t op) {
    if (op >= frame.size()) return;
    double x = 0, y = 0, w = 0, h = 0;
    drawing.drawn_bounds(frame[op], x, y, w, h);
    add_focus_ring(out, x, y, w, h);
}

scene over_the_frame(const overlays& shown, const focus_model& focus, bool keyboard_used,
                     renderer& drawing, const draw_list& frame) {
    scene out;
    const std::optional<std::size_t> at = keyboard_used ? focus.focused() : std::nullopt;
    // A screen's ring goes under the banner and reminders; an overlay's over it.
    if (at && !focus.overlay_open()) add_button_ring(out, drawing, frame, focus.screen().buttons[*at].op);
    scene overlay = shown.draw(drawing);
    out.insert(out.end(), overlay.begin(), overlay.end());
    if (at && focus.overlay_open()) {
        const std::vector<overlay_button> buttons = shown.focus_buttons();
        if (*at < buttons.size()) {
            const area& a = buttons[*at].where;
            add_focus_ring(out, a.x, a.y, a.w, a.h);
        }
    }
    return out;
}

void follow_overlays(focus_model& focus, const overlays& shown) {
    if (!shown.modal_open()) {
        focus.overlay_gone();
        return;
    }
    std::vector<std::string> labels;
    for (const overlay_button& b : shown.focus_buttons()) labels.push_back(b.label);
    focus.overlay_shown(shown.modal_id(), std::move(labels), shown.focus_start(), shown.focus_back());
}

}  // namespace pelmora::desktop
