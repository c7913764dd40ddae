#pragma once

// The layout the screens share: the centre line, the title line, the three
// standard button bands with the place of their buttons, and texts and
// images placed by tables.

#include <string_view>

#include "frame/bands.hpp"
#include "frame/canvas.hpp"
#include "frame/design_space.hpp"
#include "frame/images.hpp"

namespace pelmora {

// The horizontal centre of the design space.
inline constexpr double centre_x = design_width / 2;

// The common layout: three button bands 100 units high, each holding a
// button image drawn at its middle on the centre line.
inline constexpr open_band upper_button_band{600, 700};
inline constexpr open_band middle_button_band{700, 800};
inline constexpr open_band lower_button_band{800, 900};
inline constexpr double upper_button_y = 650;
inline constexpr double middle_button_y = 750;
inline constexpr double lower_button_y = 850;

// One text or image at its place, so that a screen's layout can be a table.
struct placed_text {
    int font;
    double x;
    double y;
    std::string_view text;
    text_align align = text_align::center;
};

struct placed_image {
    pelmora::image id;
    double x;
    double y;
};

// Every draw chooses its alignment: a screen that leaves it at left would
// otherwise shift the next screen's texts.
inline void draw_text(canvas& canvas, int font, double x, double y, std::string_view text,
                      text_align align = text_align::center) {
    canvas.set_font(font);
    canvas.set_align(align);
    canvas.text(x, y, text);
}

inline void draw(canvas& canvas, const placed_text& text) {
    draw_text(canvas, text.font, text.x, text.y, text.text, text.align);
}

inline void draw(canvas& canvas, const placed_image& image) {
    canvas.image(image.id, 0, image.x, image.y);
}

// The title line that most screens draw: font role 1, centred at (320, 230).
inline constexpr double title_y = 230;

inline void draw_title_line(canvas& canvas, std::string_view title) {
    draw_text(canvas, font_title, centre_x, title_y, title);
}

}  // namespace pelmora
