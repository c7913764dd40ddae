#pragma once

#include <string_view>

#include "frame/canvas.hpp"
#include "frame/images.hpp"

namespace pelmora {

// One text or image at its place, so that a screen's layout can be a table.
struct placed_text {
    int font;
    double x;
    double y;
    std::string_view text;
};

struct placed_image {
    pelmora::image id;
    double x;
    double y;
};

// Every text of the training day is centred; the settings screen leaves the
// alignment at left, so it is chosen on every draw.
inline void draw_text(canvas& canvas, int font, double x, double y, std::string_view text) {
    canvas.set_font(font);
    canvas.set_align(text_align::center);
    canvas.text(x, y, text);
}

inline void draw(canvas& canvas, const placed_text& text) {
    draw_text(canvas, text.font, text.x, text.y, text.text);
}

inline void draw(canvas& canvas, const placed_image& image) {
    canvas.image(image.id, 0, image.x, image.y);
}

inline void draw_title_line(canvas& canvas, std::string_view title) {
    draw_text(canvas, font_title, 320, 230, title);
}

}  // namespace pelmora
