/*
 * Holds the names, art folders, tones and palette of the themes in constant tables and answers
 * lookups on them. Apart from the search by name, a lookup turns its arguments straight into array
 * indexes, so the order of rows and columns carries the meaning. Compile-time checks tie the tone
 * rows to their enum and the light palette column to the app's own palette.
 */
#include "frame/theme.hpp"

namespace pelmora {

namespace {

// Both arrays are indexed by the value of theme, so their entries must stand in that enum's order:
// light 0, dark 1, black 2. theme_named also casts an index back to a theme.
constexpr std::array<std::string_view, theme_count> names = {"light", "dark", "black"};
constexpr std::array<std::string_view, theme_count> folders = {"images", "images/dark",
                                                               "images/black"};

// Each tone by theme: light, dark, black. The light theme's are the colours
// the shells painted before there were themes; the dark one keeps the
// app's teal and orange, lightened where they lie on a dark ground; the
// black one is the dark one on pure black grounds. assets/check_contrast.py
// reads this table and holds every pair a user reads against the other.
constexpr std::array<tone_entry, tone_count> tones{{
    {tone::ground, "ground", {{{250, 249, 246, 255}, {17, 26, 28, 255}, {0, 0, 0, 255}}}},
    {tone::page_ground, "page_ground", {{{255, 255, 255, 255}, {17, 26, 28, 255}, {0, 0, 0, 255}}}},
    {tone::bars, "bars", {{{40, 44, 48, 255}, {8, 12, 13, 255}, {0, 0, 0, 255}}}},
    {tone::text, "text", {{{0, 0, 0, 255}, {228, 238, 239, 255}, {228, 238, 239, 255}}}},
    {tone::text_white, "text_white", {{{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}}},
    {tone::label, "label", {{{11, 59, 64, 255}, {232, 244, 243, 255}, {232, 244, 243, 255}}}},
    {tone::selected_label, "selected_label", {{{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}}},
    {tone::placeholder_fill, "placeholder_fill", {{{228, 228, 228, 255}, {44, 52, 54, 255}, {28, 32, 33, 255}}}},
    {tone::placeholder_edge, "placeholder_edge", {{{140, 140, 140, 255}, {130, 146, 150, 255}, {130, 146, 150, 255}}}},
    {tone::overlay_ink, "overlay_ink", {{{20, 24, 28, 255}, {228, 238, 239, 255}, {228, 238, 239, 255}}}},
    {tone::overlay_white, "overlay_white", {{{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}}},
    {tone::shade, "shade", {{{0, 0, 0, 140}, {0, 0, 0, 170}, {0, 0, 0, 200}}}},
    {tone::panel, "panel", {{{255, 255, 255, 255}, {28, 40, 43, 255}, {0, 0, 0, 255}}}},
    {tone::panel_edge, "panel_edge", {{{11, 59, 64, 255}, {94, 190, 180, 255}, {94, 190, 180, 255}}}},
    {tone::key_fill, "key_fill", {{{232, 246, 244, 255}, {40, 62, 65, 255}, {22, 36, 38, 255}}}},
    {tone::primary_fill, "primary_fill", {{{15, 122, 114, 255}, {15, 122, 114, 255}, {15, 122, 114, 255}}}},
    {tone::error_ink, "error_ink", {{{166, 29, 36, 255}, {255, 138, 128, 255}, {255, 138, 128, 255}}}},
    {tone::advert_fill, "advert_fill", {{{255, 236, 218, 255}, {52, 36, 24, 255}, {0, 0, 0, 255}}}},
    {tone::advert_edge, "advert_edge", {{{232, 119, 46, 255}, {240, 138, 69, 255}, {240, 138, 69, 255}}}},
    {tone::reminder_fill, "reminder_fill", {{{11, 59, 64, 235}, {36, 58, 61, 245}, {16, 30, 32, 245}}}},
    {tone::ring_ink, "ring_ink", {{{11, 59, 64, 255}, {159, 227, 218, 255}, {159, 227, 218, 255}}}},
    {tone::ring_gap, "ring_gap", {{{255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}}},
    {tone::bar_ground, "bar_ground", {{{11, 59, 64, 255}, {10, 31, 34, 255}, {0, 0, 0, 255}}}},
    {tone::bar_title, "bar_title", {{{205, 239, 235, 255}, {205, 239, 235, 255}, {205, 239, 235, 255}}}},
    {tone::bar_edge, "bar_edge", {{{205, 239, 235, 255}, {205, 239, 235, 255}, {205, 239, 235, 255}}}},
    {tone::bar_label, "bar_label", {{{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}}},
    {tone::bar_pressed, "bar_pressed", {{{205, 239, 235, 255}, {205, 239, 235, 255}, {205, 239, 235, 255}}}},
    {tone::bar_pressed_label, "bar_pressed_label", {{{11, 59, 64, 255}, {11, 59, 64, 255}, {11, 59, 64, 255}}}},
}};

// Compares each row's id with its position, because tone_of indexes by the enum value and does not
// look at id. A row left out is caught too: the array would be filled up with a zeroed entry,
// whose id reads as ground (0) where the last position needs 27.
constexpr bool tones_in_enum_order() {
    for (int i = 0; i < tone_count; ++i)
        if (static_cast<int>(tones[static_cast<std::size_t>(i)].id) != i) return false;
    return true;
}
static_assert(tones_in_enum_order(), "the tone table follows the order of tone");

struct palette_row {
    palette_colour colour;
    std::array<std::string_view, theme_count> hex;  // by theme: light, dark, black
};

// The palette's shapes (the history view's chart, axes and buttons) in each
// theme; the light column is frame/palette.hpp's.
constexpr std::array<palette_row, palette.size()> palettes{{
    {palette_colour::ink, {"#1E4A55", "#D3E8EB", "#D3E8EB"}},
    {palette_colour::ink_far, {"#86AEB5", "#4E6E74", "#4E6E74"}},
    {palette_colour::teal, {"#17968E", "#26ADA3", "#26ADA3"}},
    {palette_colour::teal_dark, {"#0F7A72", "#1C8C83", "#1C8C83"}},
    {palette_colour::orange, {"#E8772E", "#F08A45", "#F08A45"}},
    {palette_colour::mist, {"#CDEFEB", "#1C3436", "#142829"}},
    {palette_colour::paper, {"#F4FCFB", "#17292C", "#000000"}},
    {palette_colour::deep, {"#0B3B40", "#0A1F22", "#000000"}},
}};

// 'E' gives 'E' - 'A' + 10 = 14. Whatever is neither a digit nor A to F is taken as lower case, so
// the caller must pass hex digits only.
constexpr int hex_digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c - 'a' + 10;
}

// Skips the '#' and reads three pairs of digits: "#E8772E" gives 232 (14 * 16 + 8), 119 and 46. It
// reads up to hex[6] without a length check of its own.
constexpr rgb rgb_of(std::string_view hex) {
    const auto byte = [&](std::size_t at) {
        return static_cast<std::uint8_t>(hex_digit(hex[at]) * 16 + hex_digit(hex[at + 1]));
    };
    return {byte(1), byte(3), byte(5)};
}

constexpr bool light_palette_is_the_apps() {
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        if (palettes[i].colour != palette[i].colour || palettes[i].hex[0] != palette[i].hex)
            return false;
        // All three columns are checked, not just the light one, since rgb_of relies on seven
        // characters. A row left out cannot pass either, as its strings would be empty.
        for (std::string_view hex : palettes[i].hex)
            if (hex.size() != 7 || hex[0] != '#') return false;
    }
    return true;
}
static_assert(light_palette_is_the_apps(),
              "the light theme's palette is frame/palette.hpp's, in its order");

constexpr std::size_t index_of(theme t) { return static_cast<std::size_t>(t); }

}  // namespace

std::string_view theme_name(theme t) { return names[index_of(t)]; }

// The match is exact, so "Dark" gives nullopt. The index found is the theme's value: "black"
// stands at 2 and becomes theme::black.
std::optional<theme> theme_named(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<theme>(i);
    return std::nullopt;
}

std::string_view art_folder(theme t) { return folders[index_of(t)]; }

const std::array<tone_entry, tone_count>& tone_table() { return tones; }

tone_value tone_of(theme t, tone id) {
    return tones[static_cast<std::size_t>(id)].in[index_of(t)];
}

// Derived from the hex text at each call, so the two forms of a colour cannot drift apart.
rgb palette_in(theme t, palette_colour colour) {
    return rgb_of(palette_hex_in(t, colour));
}

// The row is picked by the colour's enum value and the column by the theme, so palettes must keep
// its rows in the order of palette_colour.
std::string_view palette_hex_in(theme t, palette_colour colour) {
    return palettes[static_cast<std::size_t>(colour)].hex[index_of(t)];
}

}  // namespace pelmora
