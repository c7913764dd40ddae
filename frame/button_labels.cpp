#include "frame/button_labels.hpp"

#include "frame/catalogue.hpp"

namespace pelmora {

namespace {

// A button narrower than this has too little face beside its badge for the
// label font: it takes the condensed small label.
constexpr double small_button_width = 200;
// The badge is a circle at the button's left end whose right edge lies this
// far short of the button's height (assets/draw_images.py draws it so). A
// label beside it stands in the middle of the face between the badge, a gap
// after it, and a margin before the button's right end.
constexpr double badge_short_of_height = 11;
constexpr double label_gap = 4;
constexpr double label_right_margin = 5;

}  // namespace

int placeholder_font_of(std::string_view text) {
    return text.size() <= longest_placeholder_label ? placeholder_font : long_placeholder_font;
}

std::optional<button_label> button_label_of(const image_op& op) {
    const image_entry& info = image_info(op.id);
    if (info.label.empty()) return std::nullopt;
    const std::string_view text = translated(info.label);
    button_label label{text, font_label, false, op.x, op.y, placeholder_font_of(text)};
    // On a wide button the label stands in the middle, clear of the badge;
    // on a small one it stands in the face right of the badge.
    if (info.badge && info.art.width < small_button_width) {
        label.font = font_small_label;
        const double left = op.x - info.art.width / 2;
        const double room_left = left + info.art.height - badge_short_of_height + label_gap;
        const double room_right = left + info.art.width - label_right_margin;
        label.x = (room_left + room_right) / 2;
    }
    label.condensed = font_face_of(label.font).condensed;
    return label;
}

}  // namespace pelmora
