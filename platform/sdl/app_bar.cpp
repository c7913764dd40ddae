/*
 * Turns the bar's state into a list of drawing operations, and a point into the action under it.
 * Drawing and hit testing both take a button's rectangle from app_bar_button_area, so what is seen
 * and what answers a press stay in step. Nothing is kept between calls: the open history view, the
 * theme and the focus come in as arguments.
 */
#include "platform/sdl/app_bar.hpp"

#include <string>

#include "frame/palette.hpp"
#include "frame/shell_texts.hpp"

namespace pelmora::desktop {
namespace {

constexpr double button_width = 150;
constexpr double button_height = 44;
constexpr double button_gap = 12;
constexpr double edge_margin = 16;

}  // namespace

// Index 0 ends 16 units short of design_width and each further index moves 150 + 12 = 162 units
// left, so index 1 ends at design_width - 178. The order of app_bar_buttons is therefore the order
// from right to left.
area app_bar_button_area(std::size_t index) {
    // Buttons stand right to left from the game area's right edge.
    const double right = design_width - edge_margin -
                         static_cast<double>(index) * (button_width + button_gap);
    return {right - button_width, (app_bar_height - button_height) / 2, button_width,
            button_height};
}

scene draw_app_bar(text_measure& measure, const letterbox& box, int output_width,
                   bool history_open, theme t, std::optional<std::size_t> focused) {
    scene out;
    // The strip's x = 0 is the game area's left edge, so the window's own edges are found by
    // undoing the letterbox. With left 100, scale 2 and 1000 pixels of output, the ground runs
    // from -50 to 450: 500 units, the full width.
    const double from = -box.left / box.scale;
    const double to = (output_width - box.left) / box.scale;
    const colour ground = tone_colour(t, tone::bar_ground);
    out.push_back(box_op{from, 0, to - from, app_bar_height, ground, colour{0, 0, 0, 0}});
    out.push_back(label_op{font_label, text_align::left, tone_colour(t, tone::bar_title), edge_margin,
                           (app_bar_height - measure.line_height(font_label)) / 2,
                           std::string(text_of(shell_text::app_name))});
    for (std::size_t i = 0; i < std::size(app_bar_buttons); ++i) {
        const app_bar_button& button = app_bar_buttons[i];
        const area a = app_bar_button_area(i);
        const bool pressed = button.action == app_bar_action::history && history_open;
        out.push_back(box_op{a.x, a.y, a.w, a.h,
                             pressed ? tone_colour(t, tone::bar_pressed) : ground,
                             tone_colour(t, tone::bar_edge)});
        out.push_back(label_op{font_label, text_align::center,
                               pressed ? tone_colour(t, tone::bar_pressed_label)
                                       : tone_colour(t, tone::bar_label),
                               a.x + a.w / 2, a.y + (a.h - measure.line_height(font_label)) / 2,
                               std::string(translated(button.label))});
        // An empty focused equals no index, so without keyboard focus on the bar no ring is added.
        if (focused == i)
            add_focus_ring(out, a.x, a.y, a.w, a.h, tone_colour(t, tone::bar_label), ground);
    }
    return out;
}

std::optional<app_bar_action> app_bar_press(double x, double y) {
    // A press in the 12-unit gap between two buttons, or on the name, finds no rectangle and gives
    // nothing.
    for (std::size_t i = 0; i < std::size(app_bar_buttons); ++i)
        if (app_bar_button_area(i).holds(x, y)) return app_bar_buttons[i].action;
    return std::nullopt;
}

}  // namespace pelmora::desktop
