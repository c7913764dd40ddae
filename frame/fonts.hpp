#pragma once

// The font roles every renderer draws in, and the face of each: its size in
// design units, its weight and its width. The renderers choose the font files
// (the desktop DejaVu Sans, the page the same faces cut to its texts); what a
// role looks like is decided here once.

#include <array>
#include <cstddef>
#include <string_view>

namespace pelmora {

// The screens' four roles: 0 big number, 1 title, 2 heading, 3 body.
inline constexpr int font_big_number = 0;
inline constexpr int font_title = 1;
inline constexpr int font_heading = 2;
inline constexpr int font_body = 3;
// And the two a button's label is drawn in (frame/button_labels.hpp).
inline constexpr int font_label = 4;
inline constexpr int font_small_label = 5;
inline constexpr int font_role_count = 6;

struct font_face {
    std::string_view role;  // its name in the platforms' own words
    int size;               // the em, in design units
    bool bold;
    bool condensed;
};

// By role. The body size lets the longest feedback lines stand on the
// 640-wide screen; the small label, condensed, lets "More Apps" stand beside
// its badge on a 160-wide button.
inline constexpr std::array<font_face, font_role_count> font_faces{{
    {"big_number", 120, true, false},
    {"title", 56, true, false},
    {"heading", 34, false, false},
    {"body", 22, false, false},
    {"label", 24, true, false},
    {"small_label", 19, true, true},
}};

// A role out of range (a draw list from elsewhere) is drawn as body text.
constexpr int drawn_font_role(int role) {
    return role >= 0 && role < font_role_count ? role : font_body;
}

constexpr const font_face& font_face_of(int role) {
    return font_faces[static_cast<std::size_t>(drawn_font_role(role))];
}

}  // namespace pelmora
