/*
 * Takes simulated apps from the end of a training day through the rating to one of three outcome
 * screens, and checks what is drawn, stored, opened and logged on the way. Each test builds its
 * own test_app and lets reach_feedback bring it to the rating screen with a chosen Progress code.
 * The height of the next press picks the rating, and code and rating together decide the outcome
 * screen. Tests of the outcome screens therefore start with a rating press, and only then draw or
 * press what they are about. Results are read from the live screens, the save file, the drawing
 * operations and the event log.
 */
#include <gtest/gtest.h>

#include "frame/build_settings.hpp"
#include "tests/support/screen_test_support.hpp"

namespace pelmora {
namespace {

using namespace pelmora::testing;

const std::string full_version(build_settings::full_version_link);

TEST(FeedbackScreen, DrawsTheTitleTheExplanationAndTheThreeRatings) {
    test_app app(not_launched());
    reach_feedback(app, "111");
    const auto texts = text_ops(app);
    // The count is asserted, not just expected, because the lines below index into the list and
    // must not run on a shorter one.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Pelmora");
    EXPECT_EQ(texts[0].font, font_title);
    // Compared character for character, so the spaces at the line ends are part of the expected
    // text.
    EXPECT_EQ(texts[1].text, joined_lines({"Just like a real personal trainer,",
                                           "the app adjusts the exercise regimen based on ",
                                           "how taxing you think the workout was, ",
                                           "which you just completed"}));
    EXPECT_EQ(texts[1].font, font_body);
    EXPECT_EQ(texts[1].y, 350);
    const auto images = image_ops(app);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].id, image::img_too_hard);
    EXPECT_EQ(images[0].y, 650);
    EXPECT_EQ(images[1].id, image::img_just_right);
    EXPECT_EQ(images[1].y, 750);
    EXPECT_EQ(images[2].id, image::img_too_easy);
    EXPECT_EQ(images[2].y, 850);
}

struct rating_case {
    double y;
    const char* screen;   // the screen after the press
    double stored_code;   // Progress in the file afterwards
};

class FeedbackRating : public ::testing::TestWithParam<rating_case> {};

// From 222 the three ratings store three different codes, so the code shows which band took the
// press. Just right stores 222 again, the same as no rating at all, and there the screen tells the
// two apart. The log is cleared after the 15 frames of waiting, so the one click counted belongs
// to this press; a press outside the bands must click too.
TEST_P(FeedbackRating, HalfOpenBandsTestedAboveSixHundred) {
    const rating_case& c = GetParam();
    test_app app(not_launched());
    reach_feedback(app, "222");  // too hard 212, just right 222, too easy 232
    app.frames(15);
    app.log().clear();
    app.press(320, c.y);
    EXPECT_EQ(app.log().count("click"), 1u);
    EXPECT_EQ(screens(app), one_screen(c.screen));
    EXPECT_EQ(stored_number(app, "save1", "Progress"), c.stored_code);
    EXPECT_EQ(app.values().progress, 222);  // only the file moves on
}

// The cases sit on the edges: 600 rates nothing but 600.5 is too hard, 700 already counts as just
// right, 800 as too easy, and 900 is outside again.
INSTANTIATE_TEST_SUITE_P(
    Bands, FeedbackRating,
    ::testing::Values(rating_case{300, "training_control_4", 222},
                      rating_case{600, "training_control_4", 222},
                      rating_case{600.5, "training_control_5", 212},
                      rating_case{699.9, "training_control_5", 212},
                      rating_case{700, "training_control_5", 222},
                      rating_case{800, "training_control_5", 232},
                      rating_case{899.9, "training_control_5", 232},
                      rating_case{900, "training_control_4", 222},
                      rating_case{1000, "training_control_4", 222}));

struct outcome_case {
    const char* code;
    double y;
    double stored_code;
    const char* screen;
};

class RatingOutcome : public ::testing::TestWithParam<outcome_case> {};

// Covers how a rating moves the code. Too easy raises the middle digit; when that is already 3,
// the first digit goes up, the middle returns to 1 and the last is kept, so 733 becomes 813 and
// the level is complete. With the first digit at 8 there is no next level: 832 stays 832 and the
// programme is complete. Too hard lowers the middle digit, 832 to 822, but not below 1, so 111
// stays 111.
TEST_P(RatingOutcome, StoresTheNextPositionAndOpensItsOutcome) {
    const outcome_case& c = GetParam();
    test_app app(not_launched());
    reach_feedback(app, c.code);
    armed_press(app, 320, c.y);
    EXPECT_EQ(stored_number(app, "save1", "Progress"), c.stored_code);
    EXPECT_EQ(screens(app), one_screen(c.screen));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RatingOutcome,
    ::testing::Values(outcome_case{"111", 650, 111, "training_control_5"},
                      outcome_case{"111", 750, 111, "training_control_5"},
                      outcome_case{"131", 850, 211, "training_control_6"},
                      outcome_case{"733", 850, 813, "training_control_6"},
                      outcome_case{"832", 850, 832, "training_control_7"},
                      outcome_case{"832", 650, 822, "training_control_5"},
                      // A hand-edited position: nothing stored, and the day still ends.
                      outcome_case{"900", 650, 900, "training_control_5"},
                      outcome_case{"900", 850, 900, "training_control_5"}));

// A rating press on 900 still ends the day, as the table above shows, so this makes sure that a
// press outside the bands does not end it as well.
TEST(FeedbackScreen, ArmedPressBelowTheRatingsOnAHandEditedPositionOnlyClicks) {
    test_app app(not_launched());
    reach_feedback(app, "900");
    armed_press(app, 320, 950);
    EXPECT_EQ(screens(app), one_screen("training_control_4"));
}

// The outcome screens' body text after the title.
std::string outcome_text(test_app& app) {
    const auto ops = text_ops(app);
    // Anything but exactly a title and a body gives an empty text, so the caller's comparison
    // fails instead of an index running past the end.
    return ops.size() == 2 ? ops[1].text : "";
}

TEST(OutcomeScreens, DayDoneTextAndButtons) {
    test_app app(not_launched());
    reach_feedback(app, "111");
    armed_press(app, 320, 750);
    EXPECT_EQ(outcome_text(app),
              joined_lines({"You're done for today!",
                            "Your feedback has been stored to adapt the program",
                            "to your preferences. Remember to take a day of rest",
                            "before your next training day.", "",
                            "To SPEED UP your progress, download our FULL version."}));
    const auto images = image_ops(app);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].id, image::img_fullversion);
    EXPECT_EQ(images[0].y, 750);
    EXPECT_EQ(images[1].id, image::img_continue);
    EXPECT_EQ(images[1].y, 850);
}

// The rating has already moved the file on to 211, yet the text must name level 1, the level of
// the day just rated.
TEST(OutcomeScreens, LevelCompleteNamesTheLevelJustFinished) {
    test_app app(not_launched());
    reach_feedback(app, "131");
    armed_press(app, 320, 850);
    EXPECT_EQ(outcome_text(app),
              joined_lines({"Congratulations! ", "You've already completed Level 1 !",
                            "To SPEED UP your progress, download our FULL version."}));
    const auto images = image_ops(app);
    // The share button takes the height 750 here, and the full version button, which the day done
    // screen has there, moves up to 650.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].id, image::img_fullversion);
    EXPECT_EQ(images[0].y, 650);
    EXPECT_EQ(images[1].id, image::img_fb);
    EXPECT_EQ(images[1].y, 750);
    EXPECT_EQ(images[2].id, image::img_continue);
    EXPECT_EQ(images[2].y, 850);
}

TEST(OutcomeScreens, ProgrammeCompleteText) {
    test_app app(not_launched());
    reach_feedback(app, "833");
    armed_press(app, 320, 850);
    EXPECT_EQ(outcome_text(app),
              joined_lines({"Congratulations! ", "You have justed completed our 8 level program.",
                            "To continue training, download our FULL version."}));
    EXPECT_TRUE(app.has_image(image::img_fb));
}

struct outcome_press_case {
    const char* code;   // the day rated too easy
    double y;
    // The test dereferences link and room to see whether they are empty, so neither may be null.
    const char* link;   // opened, or empty
    const char* room;   // entered, or empty
    int posters = 0;    // share posters live after the press
};

class OutcomePress : public ::testing::TestWithParam<outcome_press_case> {};

TEST_P(OutcomePress, ArmedPressActsOnItsBandAndAlwaysClicks) {
    const outcome_press_case& c = GetParam();
    test_app app(not_launched());
    reach_feedback(app, c.code);
    // This press is the too easy rating. On the outcome screen it opens, the same height is
    // Continue, so the cases with 850 press there twice.
    armed_press(app, 320, 850);
    const std::string outcome = screens(app).at(0);
    app.frames(15);
    app.log().clear();
    app.press(320, c.y);
    EXPECT_EQ(app.log().count("click"), 1u);
    const auto links = app.log().named("open_link");
    EXPECT_EQ(links.size(), *c.link ? 1u : 0u);
    // A failed EXPECT lets the test run on, so the emptiness check keeps links[0] from being read
    // when no link was opened.
    if (*c.link && !links.empty()) {
        EXPECT_EQ(links[0]["url"], c.link);
    }
    const auto rooms = app.log().named("room");
    EXPECT_EQ(rooms.size(), *c.room ? 1u : 0u);
    if (*c.room && !rooms.empty()) {
        EXPECT_EQ(rooms[0]["room"], c.room);
    }
    // Without a room change the outcome screen must still be live, followed by one Facebook_Init
    // for each poster; with no posters it stands alone.
    if (!*c.room) {
        std::vector<std::string> expected = one_screen(outcome);
        expected.insert(expected.end(), c.posters, "Facebook_Init");
        EXPECT_EQ(screens(app), expected);
    }
}

const char* const full_version_c = build_settings::full_version_link.data();

// These bands leave out both edges, unlike the ratings: 700 and 800 lie between two buttons and
// only click, where on the feedback screen they belong to the band that starts there.
INSTANTIATE_TEST_SUITE_P(
    Bands, OutcomePress,
    ::testing::Values(
        // Day done (111 too easy gives 121): no button from 600 to 700.
        outcome_press_case{"111", 650, "", ""},
        outcome_press_case{"111", 750, full_version_c, ""},
        outcome_press_case{"111", 850, "", "room_record"},
        outcome_press_case{"111", 700, "", ""}, outcome_press_case{"111", 800, "", ""},
        outcome_press_case{"111", 900, "", ""},
        // Level complete and programme complete.
        outcome_press_case{"231", 650, full_version_c, ""},
        outcome_press_case{"231", 750, "", "", 1},
        outcome_press_case{"231", 850, "", "room_record"},
        outcome_press_case{"231", 600, "", ""}, outcome_press_case{"231", 800, "", ""},
        outcome_press_case{"833", 650, full_version_c, ""},
        outcome_press_case{"833", 850, "", "room_record"}));

// Share leaves the outcome screen open and armed, so three presses without waiting frames give
// three posters. Opening them posts nothing by itself, hence no social_post at the end.
TEST(OutcomeScreens, EachSharePressAddsAPosterAndContinueEndsThemAll) {
    test_app app(not_launched());
    reach_feedback(app, "131");
    armed_press(app, 320, 850);
    app.frames(15);
    for (int i = 0; i < 3; ++i) app.press(320, 750);
    EXPECT_EQ(screens(app), (std::vector<std::string>{"training_control_6", "Facebook_Init",
                                                      "Facebook_Init", "Facebook_Init"}));
    app.press(320, 850);
    EXPECT_EQ(screens(app), one_screen("record_control"));
    EXPECT_EQ(app.log().count("social_post"), 0u);
}

TEST(OutcomeScreens, OnIosFullVersionOpensTheSameGooglePlayPage) {
    // Filled in by hand because the system has to be set before the app is built.
    sim::test_app_options options;
    options.system = system_kind::ios;
    options.launch = false;
    test_app app(options);
    reach_feedback(app, "131");
    armed_press(app, 320, 850);
    armed_press(app, 320, 650);
    ASSERT_EQ(app.log().count("open_link"), 1u);
    EXPECT_EQ(app.log().named("open_link")[0]["url"], full_version);
}

}  // namespace
}  // namespace pelmora
