/*
 * Maps window pixels to the design space and back, unites and clips pixel rectangles, and prepares
 * focus rings and text lines for drawing. letterbox::fit sets one scale and its offsets; to_design
 * and to_strip invert them, so a position must be read with the fit that drew the picture.
 * wrap_text builds on split_lines and asks text_measure for widths.
 */
#include "platform/sdl/scene.hpp"

#include <algorithm>
#include <string>

namespace pelmora::desktop {

// The strip counts towards the height before the scale is chosen, so it fits together with the
// game area. A 1280 by 2400 output with 64 strip units gives min(1280 / 640, 2400 / 1200) = 2,
// hence a strip of 128 pixels and a top of 128. Raising the sizes to 1 keeps the scale above zero,
// since the inverse mappings divide by it.
letterbox letterbox::fit(int output_width, int output_height, double strip_units) {
    letterbox box;
    const double w = std::max(output_width, 1);
    const double h = std::max(output_height, 1);
    box.scale = std::min(w / design_width, h / (design_height + strip_units));
    box.strip = strip_units * box.scale;
    box.left = (w - design_width * box.scale) / 2;
    box.top = box.strip + (h - box.strip - design_height * box.scale) / 2;
    return box;
}

std::optional<std::pair<double, double>> letterbox::to_strip(double px, double py) const {
    if (py < 0 || py >= strip) return std::nullopt;
    return std::pair{(px - left) / scale, py / scale};
}

std::optional<std::pair<double, double>> letterbox::to_design(double px, double py) const {
    const double x = (px - left) / scale;
    const double y = (py - top) / scale;
    if (x < 0 || x >= design_width || y < 0 || y >= design_height) return std::nullopt;
    return std::pair{x, y};
}

pixel_rect pixel_rect::united(const pixel_rect& other) const {
    // An empty rectangle must drop out here, or its corner, 0, 0 by default, would stretch the
    // result.
    if (other.empty()) return *this;
    if (empty()) return other;
    const int left = std::min(x, other.x), top = std::min(y, other.y);
    const int right = std::max(x + w, other.x + other.w);
    const int bottom = std::max(y + h, other.y + other.h);
    return {left, top, right - left, bottom - top};
}

pixel_rect pixel_rect::within(int output_width, int output_height) const {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, output_width), bottom = std::min(y + h, output_height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

void add_focus_ring(scene& out, double x, double y, double w, double h, theme t) {
    const colour ring_ink = tone_colour(t, tone::ring_ink);
    const colour ring_gap = tone_colour(t, tone::ring_gap);
    constexpr colour none{0, 0, 0, 0};
    // Each outline is 2 units wide: white at 2 units out, then 4 units of ink.
    const auto ring = [&](double margin, colour ink) {
        out.push_back(box_op{x - margin, y - margin, w + 2 * margin, h + 2 * margin, none, ink});
    };
    ring(2, ring_gap);
    ring(4, ring_ink);
    ring(6, ring_ink);
}

// The views point into the caller's text, which must outlive them. An empty text gives one empty
// line.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t cut = text.find(line_break);
        if (cut == std::string_view::npos) {
            lines.push_back(text);
            return lines;
        }
        lines.push_back(text.substr(0, cut));
        text.remove_prefix(cut + line_break.size());
    }
}

std::vector<std::string> wrap_text(text_measure& measure, int font, std::string_view text,
                                   double max_width) {
    std::vector<std::string> out;
    for (std::string_view paragraph : split_lines(text)) {
        std::string line;
        std::size_t start = 0;
        // With <= an empty paragraph still passes once, so blank lines survive.
        while (start <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', start);
            if (end == std::string_view::npos) end = paragraph.size();
            const std::string_view word = paragraph.substr(start, end - start);
            std::string tried = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && measure.line_width(font, tried) > max_width) {
                out.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(tried);
            }
            start = end + 1;
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace pelmora::desktop
