#pragma once

// The theme: how the shells paint a screen. The screens' draw lists stay as
// they are in every theme; a theme is a set of colours for what the shells
// draw themselves (the ground, the texts, the overlays, the app bar, the
// focus ring, the palette's shapes) and a set of art, chosen by one rule.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/palette.hpp"

namespace pelmora {

enum class theme { light, dark, black };
inline constexpr int theme_count = 3;

// What the user chose: follow the system, or one theme always.
enum class theme_choice { system, light, dark, black };

// What the platform says the user prefers; unknown where it says nothing
// (no settings portal, a browser without the media feature).
enum class colour_scheme { unknown, light, dark };

// The one rule: System takes the platform's preference, light where it has
// none; any other choice stands for itself.
constexpr theme theme_for(theme_choice choice, colour_scheme system) {
    switch (choice) {
        case theme_choice::light: return theme::light;
        case theme_choice::dark: return theme::dark;
        case theme_choice::black: return theme::black;
        case theme_choice::system: break;
    }
    return system == colour_scheme::dark ? theme::dark : theme::light;
}

// "light", "dark", "black"; a name of none of them reads as nothing.
std::string_view theme_name(theme t);
std::optional<theme> theme_named(std::string_view name);

// The folder of a theme's art below the assets folder: "images" for the
// light set, "images/dark" and "images/black" for the others.
std::string_view art_folder(theme t);

struct tone_value {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// What the shells paint in a theme's colour, beside the palette's shapes.
enum class tone {
    ground,            // behind the screen's draw list, on the desktop
    page_ground,       // the same on the page
    bars,              // the letterbox beside the design space
    text,              // the screens' black text
    text_white,        // the screens' white text (over the progress bar)
    label,             // a button's label over its art
    selected_label,    // a selected button's label
    placeholder_fill,  // the box drawn where a picture is missing
    placeholder_edge,
    overlay_ink,       // the overlays' texts
    overlay_white,     // a primary button's label, the reminder's texts
    shade,             // over the screen behind a dialog
    panel,             // a dialog's ground
    panel_edge,        // a dialog's and its buttons' edges
    key_fill,          // a dialog's plain button
    primary_fill,      // a dialog's primary button
    error_ink,
    advert_fill,
    advert_edge,
    reminder_fill,
    ring_ink,          // the focus ring's outer band
    ring_gap,          // its inner line
    bar_ground,        // the app bar
    bar_title,
    bar_edge,
    bar_label,
    bar_pressed,       // the button of the room that is open
    bar_pressed_label,
};
inline constexpr int tone_count = static_cast<int>(tone::bar_pressed_label) + 1;

struct tone_entry {
    tone id;
    std::string_view name;
    std::array<tone_value, theme_count> in;  // by theme: light, dark, black
};

// Every tone in every theme, in the order of the enum.
const std::array<tone_entry, tone_count>& tone_table();

tone_value tone_of(theme t, tone id);

// A palette colour in a theme: the light theme's are frame/palette.hpp's.
rgb palette_in(theme t, palette_colour colour);
// "#RRGGBB" of the same.
std::string_view palette_hex_in(theme t, palette_colour colour);

}  // namespace pelmora
