#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frame/images.hpp"

namespace pelmora {

enum class text_align { center, left };
enum class text_colour { black, white };

// Font roles: 0 big number, 1 title, 2 heading, 3 body.
inline constexpr int font_big_number = 0;
inline constexpr int font_title = 1;
inline constexpr int font_heading = 2;
inline constexpr int font_body = 3;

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

using draw_op = std::variant<text_op, image_op>;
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

    const draw_list& ops() const { return ops_; }

    // Called by the frame loop before the draw hooks of a frame.
    void begin_frame() { ops_.clear(); }
    // Black, centred body text, as when the app starts.
    void reset_style() {
        font_ = font_body;
        align_ = text_align::center;
        colour_ = text_colour::black;
    }

private:
    int font_ = font_body;
    text_align align_ = text_align::center;
    text_colour colour_ = text_colour::black;
    draw_list ops_;
};

// The decimal text of a number drawn as a whole number.
std::string whole_number_text(double value);

}  // namespace pelmora
