#pragma once

// What the desktop draws beside the screens' own draw list: filled boxes for
// the overlays and the house advert, and the mapping between the 640 × 1136
// design space and the pixels of a window. No SDL here, so the overlays and
// the mapping can be tested without a display.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "frame/canvas.hpp"

namespace pelmora::desktop {

inline constexpr double design_width = 640;
inline constexpr double design_height = 1136;
// Screen content lies above this line; the advert banner below it.
inline constexpr double content_bottom = 900;
// The window's app bar: a strip this many design units high above the game
// area, scaled with it.
inline constexpr double app_bar_height = 64;

// Font roles of the desktop's own, beyond the screens' four: button labels,
// and a narrower face for the labels of the small buttons.
inline constexpr int font_label = 4;
inline constexpr int font_small_label = 5;
inline constexpr int font_role_count = 6;

struct colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct box_op {
    double x = 0, y = 0, w = 0, h = 0;  // top left corner and size
    colour fill;
    colour outline{0, 0, 0, 0};  // alpha 0: none
};

// A text in any colour, for the overlays (the screens draw black or white).
struct label_op {
    int font = font_body;
    text_align align = text_align::center;
    colour ink;
    double x = 0, y = 0;
    std::string text;
};

using scene_op = std::variant<box_op, label_op, image_op>;
using scene = std::vector<scene_op>;

// Widths of text lines in design units, as the renderer will draw them.
class text_measure {
public:
    virtual ~text_measure() = default;
    virtual double line_width(int font, std::string_view line) = 0;
    virtual double line_height(int font) = 0;
};

// Where the design space sits in an output of some pixels: scaled to fit
// whole, centred, with bars (the letterbox) on two sides. A strip of
// strip_units design units at the top of the output (the app bar) is kept
// out of it, at the same scale.
struct letterbox {
    double scale = 1;  // pixels per design unit
    double left = 0;   // pixel offset of design x = 0
    double top = 0;    // pixel offset of design y = 0
    double strip = 0;  // pixel height of the strip above

    static letterbox fit(int output_width, int output_height, double strip_units = 0);
    // The strip's own space: design units from the game area's left edge
    // and from the top of the output.
    letterbox strip_space() const { return {scale, left, 0, 0}; }
    // Units of the strip's space of a pixel position, or nothing below it.
    std::optional<std::pair<double, double>> to_strip(double px, double py) const;

    double to_pixels_x(double x) const { return left + x * scale; }
    double to_pixels_y(double y) const { return top + y * scale; }
    // Design units of a pixel position, or nothing in the bars.
    std::optional<std::pair<double, double>> to_design(double px, double py) const;
};

// Breaks a text into lines no wider than max_width (words longer than that
// stand alone on a line). CR LF line breaks in the text are kept.
std::vector<std::string> wrap_text(text_measure& measure, int font, std::string_view text,
                                   double max_width);

// A ring around a focused button whose face covers (x, y, w, h): dark ink
// outside a white line, so it stands at 3:1 or more against light and dark
// surroundings alike.
void add_focus_ring(scene& out, double x, double y, double w, double h);

// The lines of a CR LF text.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace pelmora::desktop
