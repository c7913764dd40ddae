/*
 * Checks the workout overview, training_control: the placement question of a first run, the
 * position it shows and its two buttons. The question is asked unless the save file holds
 * Firsttime = 0; an answer writes Firsttime and Progress, and the overview then draws the new
 * position. The last tests press the buttons, which act from the first frame and lead to the set
 * screen or the main menu. Showing the overview, cancelling the question and going back leave the
 * save file as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/screen_test_support.hpp"

namespace pelmora {
namespace {

using namespace pelmora::testing;

constexpr std::string_view placement_prompt =
    "To determine how fit you are , please tell us how many sit ups you can do nonstop: ";

// Counts equals signs in the whole file, which is the number of keys as long as no value contains
// one.
std::size_t saved_key_count(test_app& app) {
    const std::string text = app.save_file_text();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '='));
}

// Looks up each count by its text, with x positions for left, middle and right. A failed ASSERT
// leaves this helper but not the calling test.
void expect_set_counts(test_app& app, std::string a, std::string b, std::string c) {
    const std::string expected[] = {a, b, c};
    const double xs[] = {120, 265, 445};
    for (int i = 0; i < 3; ++i) {
        const auto op = drawn_text(app, expected[i]);
        ASSERT_TRUE(op) << expected[i];
        // Equal neighbours skip the layout checks for all three: 4x/3x/3x is checked for presence,
        // 23x/26x/22x in full.
        if (a == b || b == c) continue;  // equal counts: the first match says nothing of x
        EXPECT_EQ(op->x, xs[i]);
        EXPECT_EQ(op->y, 600);
        EXPECT_EQ(op->font, font_heading);
    }
}

TEST(WorkoutOverview, FirstRunAsksThePlacementQuestionAndShowsTheFirstPosition) {
    test_app app;
    open_training_room(app);
    app.frames(1);
    const auto asked = app.log().named("ask");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["prompt"], std::string(placement_prompt));
    EXPECT_EQ(asked[0]["default"], 10);

    EXPECT_EQ(screens(app), one_screen("training_control"));
    const auto title = drawn_text(app, "Pelmora");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font, font_title);
    const auto heading = drawn_text(app, "Progress of Level 1");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->font, font_heading);
    EXPECT_EQ(heading->y, 350);
    const auto bar = drawn_image(app, image::img_progress_bar_1);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->y, 450);
    const auto percentage = drawn_text(app, "0 %");
    ASSERT_TRUE(percentage);
    EXPECT_EQ(percentage->colour, text_colour::white);
    EXPECT_EQ(percentage->y, 430);
    const auto after = drawn_text(app, "Workout For Today");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->colour, text_colour::black);
    EXPECT_EQ(after->y, 550);
    expect_set_counts(app, "4x", "3x", "3x");
    for (image id : {image::img_1_100, image::img_2_100, image::img_3_100,
                     image::img_start_today, image::img_main_menu})
        EXPECT_TRUE(app.has_image(id)) << image_name(id);
    EXPECT_EQ(app.values().firsttime, 1);
    EXPECT_EQ(app.values().progress, 111);
    EXPECT_EQ(app.values().total, 0);
    EXPECT_EQ(app.values().daysfollowed, 0);
    EXPECT_EQ(app.save_file_text(), "");  // the overview writes nothing
}

struct placement_case {
    int answer;
    int code;
    const char* set1;
    const char* set2;
    const char* set3;
};

class PlacementAnswer : public ::testing::TestWithParam<placement_case> {};

// The answer must come through twice: in the save file, and in the values and counts of the next
// frame.
TEST_P(PlacementAnswer, StoresTheStartingPositionAndShowsItNextFrame) {
    const placement_case& c = GetParam();
    test_app app;
    open_training_room(app);
    answer_placement(app, c.answer);
    EXPECT_EQ(stored_number(app, "save1", "Firsttime"), 0);
    EXPECT_EQ(stored_number(app, "save1", "Progress"), c.code);
    // Firsttime and Progress and nothing else; Total and Day are not created by the answer.
    EXPECT_EQ(saved_key_count(app), 2u);
    EXPECT_EQ(app.values().progress, c.code);
    EXPECT_EQ(app.values().beginningset, c.answer);
    EXPECT_EQ(app.values().firsttime, 1);  // only the stored 0 stops the question
    expect_set_counts(app, c.set1, c.set2, c.set3);
}

// Values on both sides of each edge: up to 10 gives 111, 11 to 20 gives 112, 21 and more gives
// 113. Negative answers fall in the lowest band.
INSTANTIATE_TEST_SUITE_P(
    AnswerBands, PlacementAnswer,
    ::testing::Values(placement_case{-5, 111, "4x", "3x", "3x"},
                      placement_case{0, 111, "4x", "3x", "3x"},
                      placement_case{10, 111, "4x", "3x", "3x"},
                      placement_case{11, 112, "7x", "7x", "7x"},
                      placement_case{19, 112, "7x", "7x", "7x"},
                      placement_case{20, 112, "7x", "7x", "7x"},
                      placement_case{21, 113, "14x", "17x", "17x"},
                      placement_case{100, 113, "14x", "17x", "17x"}));

// The file has a position but no Firsttime = 0, so the question still comes; 21 then replaces 532
// with 113.
TEST(PlacementQuestion, AnswerOverwritesAPositionChosenInTheSettings) {
    test_app app(not_launched());
    open_overview_on(app, "[save1]\nProgress = 532\n");
    answer_placement(app, 21);
    EXPECT_EQ(stored_number(app, "save1", "Progress"), 113);
}

// Since cancelling stores no Firsttime = 0, opening the room again adds a second question to the
// log.
TEST(PlacementQuestion, CancelWritesNothingAndTheNextOverviewAsksAgain) {
    test_app app;
    open_training_room(app);
    app.platform().dialog.cancel();
    app.frames(1);
    EXPECT_EQ(app.save_file_text(), "");
    EXPECT_EQ(app.values().progress, 111);
    app.press(320, 850);  // Main menu
    open_training_room(app);
    EXPECT_EQ(app.log().count("ask"), 2u);
}

// The one logged question is that of the first visit; 15 gives 112, whose three 7x must still show
// on the second visit.
TEST(PlacementQuestion, AnsweredOnceIsNeverAskedAgain) {
    test_app app;
    open_training_room(app);
    answer_placement(app, 15);
    app.press(320, 850);
    open_training_room(app);
    app.frames(1);
    EXPECT_EQ(app.log().count("ask"), 1u);
    EXPECT_EQ(count_text(app, "7x"), 3u);
}

// The question stays open while start_today leaves the overview. The answer 30 would store 113,
// but nothing is left to receive it.
TEST(PlacementQuestion, AnswerArrivingWhenNoOverviewLivesIsLost) {
    test_app app;
    open_training_room(app);
    start_today(app);
    answer_placement(app, 30);
    EXPECT_EQ(app.save_file_text(), "");
    EXPECT_EQ(app.values().progress, 111);
}

struct shown_case {
    const char* progress;
    const char* heading;
    std::optional<image> bar;
    const char* percentage;  // empty: none drawn
    const char* set1;
    const char* set2;
    const char* set3;
};

class OverviewOfPosition : public ::testing::TestWithParam<shown_case> {};

TEST_P(OverviewOfPosition, ShowsTheLevelBarAndSetsOfTheStoredPosition) {
    const shown_case& c = GetParam();
    test_app app(not_launched());
    open_overview_on(app, std::string("[save1]\nFirsttime = 0\nProgress = ") + c.progress +
                              "\nTotal = 120\nDay = 7\n");
    app.frames(1);
    EXPECT_TRUE(app.has_text(c.heading));
    // An empty bar equals no image id, so for a hand-edited position all three bars must be
    // absent.
    for (image id : {image::img_progress_bar_1, image::img_progress_bar_2,
                     image::img_progress_bar_3})
        EXPECT_EQ(app.has_image(id), c.bar == id) << image_name(id);
    for (const char* p : {"0 %", "33 %", "66 %"})
        EXPECT_EQ(app.has_text(p), std::string_view(c.percentage) == p) << p;
    expect_set_counts(app, c.set1, c.set2, c.set3);
    EXPECT_EQ(app.values().total, 120);
    EXPECT_EQ(app.values().daysfollowed, 7);
    EXPECT_EQ(app.log().count("ask"), 0u);
}

// The first digit is the level, and the middle digit picks bar and percentage: 412 has 1 for 0 %,
// 523 has 2 for 33 %, 833 has 3 for 66 %.
INSTANTIATE_TEST_SUITE_P(
    Positions, OverviewOfPosition,
    ::testing::Values(
        shown_case{"412", "Progress of Level 4", image::img_progress_bar_1, "0 %", "28x", "32x",
                   "32x"},
        shown_case{"523", "Progress of Level 5", image::img_progress_bar_2, "33 %", "60x",
                   "60x", "60x"},
        shown_case{"313", "Progress of Level 3", image::img_progress_bar_1, "0 %", "23x", "26x",
                   "22x"},
        shown_case{"833", "Progress of Level 8", image::img_progress_bar_3, "66 %", "100x",
                   "100x", "100x"},
        // Hand-edited positions: the values of the creation, no bar, no percentage.
        shown_case{"900", "Progress of Level 1", std::nullopt, "", "4x", "3x", "3x"},
        shown_case{"112.5", "Progress of Level 1", std::nullopt, "", "4x", "3x", "3x"}));

TEST(WorkoutOverview, StartTodayActsAtOnceAndTheSetScreenIgnoresThatPress) {
    test_app app(not_launched());
    open_overview_on(app, "[save1]\nFirsttime = 0\nProgress = 213\n");
    app.log().clear();
    app.press(320, 750);  // the overview's first frame; the same y as Tutorial
    EXPECT_EQ(app.log().count("click"), 1u);
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
    EXPECT_EQ(app.values().set, 1);
    EXPECT_EQ(app.values().display, 20);
    // Runs past the set screen's arming, so a press carried over from the overview would show as
    // an opened tutorial.
    app.frames(20);
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
}

TEST(WorkoutOverview, PressesOnTheBoundsOrOutsideTheButtonsOnlyClick) {
    test_app app;
    open_training_room(app);
    app.log().clear();
    // 700 and 800 bound Start today, 800 and 900 bound Main menu; 650 and 300 lie above both.
    for (double y : {700.0, 800.0, 900.0, 650.0, 300.0}) app.press(320, y);
    EXPECT_EQ(app.log().count("click"), 5u);
    EXPECT_EQ(app.log().count("room"), 0u);
    EXPECT_EQ(screens(app), one_screen("training_control"));
}

TEST(WorkoutOverview, MainMenuLeadsBackAndWritesNothing) {
    const std::string stored = "[save1]\nFirsttime = 0\nProgress = 212\n";
    test_app app(not_launched());
    open_overview_on(app, stored);
    app.press(320, 850);
    app.frames(1);
    EXPECT_EQ(app.log().named("room").back()["room"], "room_start");
    EXPECT_EQ(screens(app), one_screen("start_control"));
    // Compares the full text, so rewriting the same values in another layout would fail too.
    EXPECT_EQ(app.save_file_text(), stored);
}

}  // namespace
}  // namespace pelmora
