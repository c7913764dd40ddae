#include "frame/canvas.hpp"

#include <cmath>
#include <cstdio>

#include "frame/catalogue.hpp"

namespace pelmora {

// Every text a screen draws is in the language in force; a number, a date
// or a text already translated has no entry and stays as it is.
void canvas::text(double x, double y, std::string_view text) {
    ops_.emplace_back(text_op{font_, align_, colour_, x, y, std::string(translated(text))});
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

std::string_view drawn_part(std::string_view line) {
    constexpr std::size_t longest_character = 4;  // bytes of UTF-8
    std::size_t characters = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (at == longest_drawn_line * longest_character) return line.substr(0, at);
        const bool starts_character = (static_cast<unsigned char>(line[at]) & 0xC0) != 0x80;
        if (starts_character && characters++ == longest_drawn_line) return line.substr(0, at);
    }
    return line;
}

std::string drawn_text(std::string_view text) {
    std::string drawn;
    for (;;) {
        const std::size_t end = text.find(line_break);
        drawn += drawn_part(text.substr(0, end));
        if (end == std::string_view::npos) return drawn;
        drawn += line_break;
        text.remove_prefix(end + line_break.size());
    }
}

}  // namespace pelmora
