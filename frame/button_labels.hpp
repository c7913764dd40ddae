#pragma once

// Where a button's label goes. The art carries no words: every renderer
// writes the catalogue's label over its button, in the font and at the place
// laid out here, and decides nothing of it itself.

#include <cstddef>
#include <optional>
#include <string_view>

#include "frame/canvas.hpp"

namespace pelmora {

struct button_label {
    std::string_view text;
    int font;  // font_label, or font_small_label on a small button with a badge
    bool condensed;
    // The middle of the label's line (half way between its face's ascent
    // and descent), in design units, with the art drawn.
    double x;
    double y;
    // The font of the label on a placeholder (art missing), which stands in
    // the middle of the box, where the op is.
    int placeholder_font;
};

// The label of a button image as drawn at op's position; none for a picture.
std::optional<button_label> button_label_of(const image_op& op);

// On a placeholder, a text longer than this (a long label, a picture's file
// name), which the label font would not fit across the box, is written in
// body text.
inline constexpr std::size_t longest_placeholder_label = 13;
inline constexpr int placeholder_font = font_label;
inline constexpr int long_placeholder_font = font_body;
int placeholder_font_of(std::string_view text);

}  // namespace pelmora
