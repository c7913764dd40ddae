/*
 * Checks the rule that turns a user's choice into a theme, the round trip of theme names, and the
 * colours each theme hands out. The tests go through the public functions to the tables
 * themselves, so an edit there that breaks a relation between colours fails here. They share no
 * state and can run in any order.
 */
#include "frame/theme.hpp"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(Theme, SystemFollowsThePlatformAndEveryOtherChoiceStandsForItself) {
    struct case_ {
        theme_choice choice;
        colour_scheme system;
        theme shown;
    };
    constexpr case_ cases[] = {
        {theme_choice::system, colour_scheme::unknown, theme::light},
        {theme_choice::system, colour_scheme::light, theme::light},
        {theme_choice::system, colour_scheme::dark, theme::dark},
        {theme_choice::light, colour_scheme::dark, theme::light},
        {theme_choice::dark, colour_scheme::light, theme::dark},
        {theme_choice::black, colour_scheme::unknown, theme::black},
        {theme_choice::black, colour_scheme::dark, theme::black},
    };
    for (const case_& c : cases)
        EXPECT_EQ(theme_for(c.choice, c.system), c.shown)
            << static_cast<int>(c.choice) << " " << static_cast<int>(c.system);
}

TEST(Theme, NamesReadBackAndNothingElseReadsAsATheme) {
    for (theme t : {theme::light, theme::dark, theme::black})
        EXPECT_EQ(theme_named(theme_name(t)), t);
    // Near misses of a real name: wrong case, a trailing space, a letter too many. "system" is a
    // choice but not a theme, so it must be refused as well.
    for (std::string_view bad : {"", "Dark", "system", "dark ", "blackk"})
        EXPECT_FALSE(theme_named(bad)) << bad;
}

TEST(Theme, LightPaintsInTheAppsOwnPaletteAndTheOthersOnDarkGrounds) {
    for (const palette_entry& entry : palette) {
        const rgb light = palette_in(theme::light, entry.colour);
        EXPECT_EQ(light.r, entry.value.r);
        EXPECT_EQ(light.g, entry.value.g);
        EXPECT_EQ(light.b, entry.value.b);
        EXPECT_EQ(palette_hex_in(theme::light, entry.colour), entry.hex);
    }
    // The channels are promoted to int before they are added, so 250 + 249 + 246 gives 745 without
    // wrapping; alpha is left out.
    const auto brightness = [](tone_value v) { return v.r + v.g + v.b; };
    EXPECT_GT(brightness(tone_of(theme::light, tone::ground)), brightness(tone_of(theme::light, tone::text)));
    for (theme t : {theme::dark, theme::black})
        EXPECT_LT(brightness(tone_of(t, tone::ground)), brightness(tone_of(t, tone::text)));
    const tone_value black = tone_of(theme::black, tone::ground);
    EXPECT_EQ(brightness(black), 0);
    EXPECT_EQ(art_folder(theme::light), "images");
    EXPECT_EQ(art_folder(theme::black), "images/black");
}

}  // namespace
}  // namespace pelmora
