#pragma once

// The app's own colours, by name. Screens choose a colour by its name; each
// renderer and the headless dump take the values from here, so the desktop,
// the web page and the pictures agree.

#include <array>
#include <cstdint>
#include <string_view>

namespace pelmora {

enum class palette_colour {
    ink,        // dark blue-green of the figures and the outlines
    ink_far,    // the same, faded: grid lines, quiet marks
    teal,       // the buttons' borders and badges
    teal_dark,  // a pressed or chosen teal
    orange,     // the accent: a personal best, focus
    mist,       // pale teal of the buttons' faces
    paper,      // near-white behind panels
    deep,       // the page and bar behind the game area
};

struct rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct palette_entry {
    palette_colour colour;
    std::string_view name;
    rgb value;
    std::string_view hex;  // "#RRGGBB", for the web page
};

inline constexpr std::array<palette_entry, 8> palette{{
    {palette_colour::ink, "ink", {0x1E, 0x4A, 0x55}, "#1E4A55"},
    {palette_colour::ink_far, "ink_far", {0x86, 0xAE, 0xB5}, "#86AEB5"},
    {palette_colour::teal, "teal", {0x17, 0x96, 0x8E}, "#17968E"},
    {palette_colour::teal_dark, "teal_dark", {0x0F, 0x7A, 0x72}, "#0F7A72"},
    {palette_colour::orange, "orange", {0xE8, 0x77, 0x2E}, "#E8772E"},
    {palette_colour::mist, "mist", {0xCD, 0xEF, 0xEB}, "#CDEFEB"},
    {palette_colour::paper, "paper", {0xF4, 0xFC, 0xFB}, "#F4FCFB"},
    {palette_colour::deep, "deep", {0x0B, 0x3B, 0x40}, "#0B3B40"},
}};

constexpr bool palette_in_enum_order() {
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (static_cast<std::size_t>(palette[i].colour) != i) return false;
    return true;
}
static_assert(palette_in_enum_order(), "the palette table follows the order of palette_colour");

constexpr const palette_entry& palette_of(palette_colour colour) {
    return palette[static_cast<std::size_t>(colour)];
}

}  // namespace pelmora
