#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frame/design_space.hpp"
#include "frame/fonts.hpp"
#include "frame/images.hpp"
#include "frame/palette.hpp"

namespace pelmora {

enum class text_align { center, left };
enum class text_colour { black, white };

// Lines of one text are joined by CR LF.
inline constexpr std::string_view line_break = "\r\n";

struct text_op {
    int font = font_body;
    text_align align = text_align::center;
    text_colour colour = text_colour::black;
    double x = 0;
    double y = 0;  // the top of the first line
    std::string text;
    friend bool operator==(const text_op&, const text_op&) = default;
};

struct image_op {
    image id = image::img_icon;
    int frame = 0;
    double x = 0;  // the image's reference point, its centre
    double y = 0;
    friend bool operator==(const image_op&, const image_op&) = default;
};

// A filled rectangle: its top left corner and its size.
struct rect_op {
    palette_colour colour = palette_colour::ink;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    friend bool operator==(const rect_op&, const rect_op&) = default;
};

// A straight line of a width, with square ends at its two points.
struct line_op {
    palette_colour colour = palette_colour::ink;
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double width = 1;
    friend bool operator==(const line_op&, const line_op&) = default;
};

using draw_op = std::variant<text_op, image_op, rect_op, line_op>;
using draw_list = std::vector<draw_op>;

// What a draw hook draws with. The chosen font, alignment and colour stay in
// force until changed, also from one draw hook and one frame to the next.
class canvas {
public:
    void set_font(int role) { font_ = role; }
    void set_align(text_align align) { align_ = align; }
    void set_colour(text_colour colour) { colour_ = colour; }

    void text(double x, double y, std::string_view text);
    // A number is drawn as a whole number without decimals.
    void number(double x, double y, double value);
    // The frame is taken modulo the image's frame count.
    void image(pelmora::image id, int frame, double x, double y);

    // Shapes in the app's colours. One with no area, or a position that is
    // not a finite number, draws nothing.
    void fill_rect(palette_colour colour, double x, double y, double w, double h);
    void line(palette_colour colour, double x1, double y1, double x2, double y2,
              double width = 1);

    // Ops laid out beforehand, appended as they are; the font, alignment and
    // colour in force stay as they were.
    void draw(const draw_list& ops) { ops_.insert(ops_.end(), ops.begin(), ops.end()); }

    const draw_list& ops() const { return ops_; }

    // The font, alignment and colour in force, to be put back as they were.
    struct style {
        int font = font_body;
        text_align align = text_align::center;
        text_colour colour = text_colour::black;
    };
    style current_style() const { return {font_, align_, colour_}; }
    void set_style(const style& s) {
        font_ = s.font;
        align_ = s.align;
        colour_ = s.colour;
    }

    // Called by the frame loop before the draw hooks of a frame.
    void begin_frame() { ops_.clear(); }
    // Black, centred body text, as when the app starts.
    void reset_style() { set_style(style{}); }

private:
    int font_ = font_body;
    text_align align_ = text_align::center;
    text_colour colour_ = text_colour::black;
    draw_list ops_;
};

// The decimal text of a number drawn as a whole number.
std::string whole_number_text(double value);

// A renderer lays out at most this many characters of a line: as many as
// could stand side by side across the screen, its width over the narrowest
// glyph of the smallest face (the hair space, 2 units). A value with no end
// (a hand-edited save file) would otherwise be laid out whole every frame.
inline constexpr double narrowest_glyph_width = 2;
inline constexpr std::size_t longest_drawn_line =
    static_cast<std::size_t>(design_width / narrowest_glyph_width);

// What a renderer lays out of one line (no line break in it): its first
// longest_drawn_line characters of UTF-8, and never more than four bytes for
// each, so bytes that are not UTF-8 are cut too.
std::string_view drawn_part(std::string_view line);
// The same for every line of a text, its line breaks kept.
std::string drawn_text(std::string_view text);

}  // namespace pelmora
