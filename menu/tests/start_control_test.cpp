/*
 * Drives the main menu through a simulated app and checks what it draws, logs and stores. The
 * tests run frames, press at points on the screen, then read the draw list, the log of platform
 * calls or the globals. Presses that should act come after 15 frames, since the menu has to be
 * armed first. The band cases are one parameterised test fed by the table of points further down.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "frame/build_settings.hpp"
#include "frame/date_time.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora {
namespace {

using sim::test_app;

// Parses the launch time out of the default options, so the expected values follow the test app's
// setting instead of repeating it.
double launch_clock() {
    double now = 0;
    parse_iso_text(sim::test_app_options{}.now, now);
    return now;
}

// Keeps the order of drawing, on which the tests rely when they compare by index or take the first
// image as the icon.
std::vector<image_op> drawn_images(test_app& app) {
    std::vector<image_op> found;
    for (const draw_op& op : app.draws())
        if (const auto* image = std::get_if<image_op>(&op)) found.push_back(*image);
    return found;
}

TEST(MainMenu, DrawsTheTitleTheIconAndSixButtons) {
    test_app app;
    app.frames(1);
    ASSERT_FALSE(app.draws().empty());
    const auto* title = std::get_if<text_op>(&app.draws().front());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Pelmora");
    EXPECT_EQ(title->font, font_title);
    EXPECT_EQ(title->align, text_align::center);
    EXPECT_EQ(title->colour, text_colour::black);
    EXPECT_EQ(title->x, 320);
    EXPECT_EQ(title->y, 230);
    EXPECT_EQ(app.values().title, "Pelmora");

    struct placed {
        image id;
        double x, y;
    };
    // Listed in drawing order, the icon first and then the buttons, because the loop below
    // compares index by index.
    const placed expected[] = {
        {image::img_icon, 320, 450},        {image::img_training, 320, 640},
        {image::img_fullversion, 320, 710}, {image::img_record, 320, 780},
        {image::img_setting, 320, 850},     {image::img_moreapps, 140, 850},
        {image::img_fb_icon, 500, 850},
    };
    const auto images = drawn_images(app);
    // Fatal on a mismatch, so the loop never indexes past the end of expected.
    ASSERT_EQ(images.size(), std::size(expected));
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].id, expected[i].id) << i;
        EXPECT_EQ(images[i].x, expected[i].x) << i;
        EXPECT_EQ(images[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(app.log().count("screen_dim_off"), 1u);
}

// Collects the icon's frame number over 60 single frames and asks only for more than one distinct
// value, so the speed of the animation is free to change.
TEST(MainMenu, IconTurnsThroughItsFramesAsTheMenuLives) {
    if (image_frames(image::img_icon) < 2) GTEST_SKIP() << "the icon art has one frame";
    test_app app;
    std::set<int> frames_seen;
    for (int i = 0; i < 60; ++i) {
        app.frames(1);
        frames_seen.insert(drawn_images(app).front().frame);
    }
    EXPECT_GT(frames_seen.size(), 1u);
}

struct band_case {
    double x, y;
    std::string room;  // the room entered, or empty
    std::string link;  // the link opened, or empty
};

class MainMenuBands : public ::testing::TestWithParam<band_case> {};

TEST_P(MainMenuBands, ArmedPressActsOnTheBandHoldingItAndAlwaysClicks) {
    const band_case& c = GetParam();
    test_app app;
    app.frames(15);
    // Drops what start-up logged, so the counts below belong to this one press.
    app.log().clear();
    app.press(c.x, c.y);
    EXPECT_EQ(app.log().count("click"), 1u);
    const auto rooms = app.log().named("room");
    const auto links = app.log().named("open_link");
    if (c.room.empty()) {
        EXPECT_TRUE(rooms.empty());
    } else {
        ASSERT_EQ(rooms.size(), 1u);
        EXPECT_EQ(rooms[0]["room"], c.room);
    }
    if (c.link.empty()) {
        EXPECT_TRUE(links.empty());
    } else {
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0]["url"], c.link);
    }
}

// Defined ahead of the instantiation that uses them, as objects at namespace scope in one file are
// initialised in order of definition.
const std::string full_version(build_settings::full_version_link);
const std::string maker_page(build_settings::maker_page_link);
const std::string more_apps(build_settings::more_apps_link);

// Most points sit one unit inside a bound, or on it: y 601 and 674 start training, 600 and 675 do
// not. The x values 232 and 420 fall in the gaps between the bottom three buttons.
INSTANTIATE_TEST_SUITE_P(
    EveryBandAndBound, MainMenuBands,
    ::testing::Values(band_case{320, 601, "room_training", ""},
                      band_case{320, 674, "room_training", ""},
                      band_case{320, 700, "", full_version},
                      band_case{320, 780, "room_record", ""},
                      band_case{500, 850, "", maker_page}, band_case{431, 899, "", maker_page},
                      band_case{140, 850, "", more_apps}, band_case{229, 816, "", more_apps},
                      band_case{236, 850, "room_setting", ""},
                      band_case{404, 850, "room_setting", ""},
                      // On a bound or in a gap: the click alone.
                      band_case{320, 600, "", ""}, band_case{320, 675, "", ""},
                      band_case{320, 745, "", ""}, band_case{320, 815, "", ""},
                      band_case{320, 900, "", ""}, band_case{320, 450, "", ""},
                      band_case{230, 850, "", ""}, band_case{232, 850, "", ""},
                      band_case{235, 850, "", ""}, band_case{405, 850, "", ""},
                      band_case{420, 850, "", ""}, band_case{430, 850, "", ""}));

// Both presses go to the same app without a wait between them, which works because opening a link
// neither changes room nor disarms the menu.
TEST(MainMenu, OnIosMoreAppsOpensTheAppStoreAndFullVersionStaysOnGooglePlay) {
    sim::test_app_options options;
    options.system = system_kind::ios;
    test_app app(options);
    app.frames(15);
    app.press(140, 850);
    app.press(320, 710);
    const auto links = app.log().named("open_link");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]["url"], std::string(build_settings::more_apps_link_ios));
    EXPECT_EQ(links[1]["url"], full_version);
}

TEST(MainMenu, LinksLeaveTheMenuArmed) {
    test_app app;
    app.frames(15);
    app.press(320, 710);
    app.press(320, 710);
    EXPECT_EQ(app.log().count("open_link"), 2u);
}

TEST(MainMenu, NextWorkoutIsReadAtEveryEntryWithTheClockAsDefault) {
    test_app app;
    EXPECT_DOUBLE_EQ(app.values().nextworkout, launch_clock());
    // To the overview and back: the second entry reads the clock of its own
    // moment, the end of the frame just run.
    app.frames(15);
    app.press(320, 650);
    app.press(320, 850);
    // Clock values count in days, so a frame at 30 per second is 1/30/86400, about 3.9e-7. The
    // tolerance of 1e-9 below is far smaller, so a read one frame off would fail.
    const double one_frame = 1.0 / 30 / 86400;
    EXPECT_GT(app.values().nextworkout, launch_clock() + 10 * one_frame);
    EXPECT_NEAR(app.values().nextworkout, app.platform().clock.now() - one_frame, 1e-9);
}

TEST(MainMenu, NextWorkoutComesFromTheSaveFileWhenStored) {
    sim::test_app_options options;
    // The file has to be in place before the app starts, because the menu reads it on creation.
    options.launch = false;
    test_app app(options);
    app.write_save_file("[save1]\nNextworkout = 46087.25\n");
    app.start();
    EXPECT_DOUBLE_EQ(app.values().nextworkout, 46087.25);
}

}  // namespace
}  // namespace pelmora
