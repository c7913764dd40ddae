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
#include "frame/design_space.hpp"
#include "frame/theme.hpp"

namespace pelmora::desktop {

// Screen content lies above this line; the advert banner below it.
inline constexpr double content_bottom = 900;
// The window's app bar: a strip this many design units high above the game
// area, scaled with it.
inline constexpr double app_bar_height = 64;

struct colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const colour&, const colour&) = default;
};

// A shell's colour in a theme.
inline colour tone_colour(theme t, tone id) {
    const tone_value v = tone_of(t, id);
    return {v.r, v.g, v.b, v.a};
}

struct box_op {
    double x = 0, y = 0, w = 0, h = 0;  // top left corner and size
    colour fill;
    colour outline{0, 0, 0, 0};  // alpha 0: none
    friend bool operator==(const box_op&, const box_op&) = default;
};

// A text in any colour, for the overlays (the screens draw black or white).
struct label_op {
    int font = font_body;
    text_align align = text_align::center;
    colour ink;
    double x = 0, y = 0;
    std::string text;
    friend bool operator==(const label_op&, const label_op&) = default;
};

using scene_op = std::variant<box_op, label_op, image_op>;
using scene = std::vector<scene_op>;

// What one present shows: a frame's draw list with the desktop's scene over
// it, and the app bar's strip above them (in the strip's space).
struct screen_picture {
    draw_list frame;
    scene overlays;
    scene strip;
};

// A rectangle of output pixels.
struct pixel_rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    // The smallest rectangle holding both; an empty one adds nothing.
    pixel_rect united(const pixel_rect& other) const;
    // The part inside an output of these pixels.
    pixel_rect within(int output_width, int output_height) const;
    bool overlaps(const pixel_rect& other) const {
        return !empty() && !other.empty() && x < other.x + other.w && other.x < x + w &&
               y < other.y + other.h && other.y < y + h;
    }
    bool holds(const pixel_rect& other) const {
        return other.x >= x && other.y >= y && other.x + other.w <= x + w &&
               other.y + other.h <= y + h;
    }
    friend bool operator==(const pixel_rect&, const pixel_rect&) = default;
};

// How one list of ops, drawn in order, becomes another. Lists of one length
// change at each index whose ops differ; lists of two lengths between their
// common beginning and their common end. Every op outside those is the same
// op, drawn in the same order, so the pixels outside the changed ops' areas
// stay as they are.
struct op_changes {
    // For each op of the new list, the index of the same op in the old one,
    // or none when it is new or changed.
    std::vector<std::optional<std::size_t>> kept;
    // The ops of the old list that are gone or changed.
    std::vector<std::size_t> gone;
    bool any() const {
        if (!gone.empty()) return true;
        for (const auto& k : kept)
            if (!k) return true;
        return false;
    }
};

template <class op>
op_changes changed_ops(const std::vector<op>& before, const std::vector<op>& after) {
    op_changes out;
    out.kept.resize(after.size());
    if (before.size() == after.size()) {
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] == after[i]) out.kept[i] = i;
            else out.gone.push_back(i);
        }
        return out;
    }
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    for (std::size_t i = 0; i < head; ++i) out.kept[i] = i;
    for (std::size_t i = 0; i < tail; ++i)
        out.kept[after.size() - 1 - i] = before.size() - 1 - i;
    for (std::size_t i = head; i < before.size() - tail; ++i) out.gone.push_back(i);
    return out;
}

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

// A ring around a focused button whose face covers (x, y, w, h): the
// theme's ring ink outside a line of its gap colour, so it stands at 3:1 or
// more against light and dark surroundings alike.
void add_focus_ring(scene& out, double x, double y, double w, double h, theme t = theme::light);
// The same ring in given colours: the app bar's, in its label's colour over
// a gap of its ground, which stays dark in every theme.
void add_focus_ring(scene& out, double x, double y, double w, double h, colour ink, colour gap);

// The lines of a CR LF text.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace pelmora::desktop
