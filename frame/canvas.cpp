#include "frame/canvas.hpp"

#include <cmath>
#include <cstdio>

namespace pelmora {

void canvas::text(double x, double y, std::string_view text) {
    ops_.emplace_back(text_op{font_, align_, colour_, x, y, std::string(text)});
}

void canvas::number(double x, double y, double value) { text(x, y, whole_number_text(value)); }

void canvas::image(pelmora::image id, int frame, double x, double y) {
    const int frames = image_frames(id);
    frame %= frames;
    if (frame < 0) frame += frames;
    ops_.emplace_back(image_op{id, frame, x, y});
}

void canvas::fill_rect(palette_colour colour, double x, double y, double w, double h) {
    if (!std::isfinite(x) || !std::isfinite(y) || !(w > 0) || !(h > 0) || !std::isfinite(w) ||
        !std::isfinite(h))
        return;
    ops_.emplace_back(rect_op{colour, x, y, w, h});
}

void canvas::line(palette_colour colour, double x1, double y1, double x2, double y2,
                  double width) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        !(width > 0) || !std::isfinite(width))
        return;
    ops_.emplace_back(line_op{colour, x1, y1, x2, y2, width});
}

std::string whole_number_text(double value) {
    // Only a hand-edited save file brings a value that is not finite.
    if (!std::isfinite(value)) return "0";
    const double whole = std::trunc(value);
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", whole == 0 ? 0.0 : whole);
    return text;
}

}  // namespace pelmora
