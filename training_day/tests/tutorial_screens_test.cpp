/*
 * Opens the tutorial from the set screen and checks its text, picture and way back. open_set plays
 * the sets before the wanted one, so the tutorial is reached with the real set number in place.
 * Done must lead back to that set with the number and the save file unchanged. The tutorial takes
 * a press in its first frame, while the set screen it opens waits for its fifteenth frame again.
 */
#include <gtest/gtest.h>

#include "tests/support/screen_test_support.hpp"

namespace pelmora {
namespace {

using namespace pelmora::testing;

// Gives one line more than there are breaks: empty text gives one empty line, and a break at the
// end leaves an empty last line for the test to catch.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(line_break, start)) != std::string::npos;
         start = at + line_break.size())
        found.push_back(text.substr(start, at - start));
    found.push_back(text.substr(start));
    return found;
}

// On the set screen of the given set (1 to 3) at code 313 (23/26/22).
void open_set(test_app& app, int set) {
    open_overview_on(app, "[save1]\nFirsttime = 0\nProgress = 313\n");
    start_today(app);
    // Set 3 needs two finished sets and rests first; set 1 needs none.
    for (int done = 1; done < set; ++done) finish_set_and_rest(app);
}

struct tutorial_case {
    int set;
    const char* kind;
    const char* title;
    std::size_t lines;
    image picture;
    double picture_y;
    // The repetitions expected on the set screen after Done, one of 23/26/22.
    const char* count;
};

class Tutorial : public ::testing::TestWithParam<tutorial_case> {};

TEST_P(Tutorial, ShowsTheExerciseOfTheSetAndDoneReturnsToTheSameSet) {
    const tutorial_case& c = GetParam();
    test_app app(not_launched());
    open_set(app, c.set);
    const std::string file_before = app.save_file_text();
    armed_press(app, 320, 750);  // Tutorial
    EXPECT_EQ(screens(app), one_screen(c.kind));

    const auto ops = text_ops(app);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].text, c.title);
    EXPECT_EQ(ops[0].font, font_title);
    EXPECT_EQ(ops[0].x, 320);
    EXPECT_EQ(ops[0].y, 230);
    EXPECT_EQ(ops[1].font, font_body);
    EXPECT_EQ(ops[1].align, text_align::center);
    EXPECT_EQ(ops[1].colour, text_colour::black);
    EXPECT_EQ(ops[1].y, 330);
    const auto lines = split_lines(ops[1].text);
    EXPECT_EQ(lines.size(), c.lines);
    for (const std::string& line : lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(line.size(), 45u) << line;
        // The text was cut at whole breaks, so a lone carriage return or line feed would still be
        // in a line.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
    const auto images = image_ops(app);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].id, c.picture);
    EXPECT_EQ(images[0].y, c.picture_y);
    EXPECT_EQ(images[1].id, image::img_done);
    EXPECT_EQ(images[1].y, 850);

    // Done acts in the tutorial's first frame after it opened.
    app.press(320, 850);
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
    EXPECT_EQ(app.values().set, c.set);
    EXPECT_EQ(count_text(app, c.count), 1u);
    EXPECT_EQ(app.save_file_text(), file_before);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeExercises, Tutorial,
    ::testing::Values(tutorial_case{1, "tutorial_control_1", "Lower Abs Workout", 4,
                                    image::img_1_startingposition, 650, "23"},
                      tutorial_case{2, "tutorial_control_2", "Upper Abs Workout", 4,
                                    image::img_2_startingposition, 650, "26"},
                      tutorial_case{3, "tutorial_control_3", "Abs + Full Body Workout", 6,
                                    image::img_3_startingposition, 690, "22"}));

TEST(TutorialScreen, OnlyItsDoneBandActsAndTheBoundsOnlyClick) {
    test_app app(not_launched());
    open_set(app, 1);
    armed_press(app, 320, 750);
    app.log().clear();
    // 750 is where the set screen has Tutorial, but nothing acts there now; 800 and 900 are the
    // open ends of Done.
    for (double y : {750.0, 800.0, 900.0, 650.0}) app.press(320, y);
    EXPECT_EQ(app.log().count("click"), 4u);
    EXPECT_EQ(screens(app), one_screen("tutorial_control_1"));
}

TEST(TutorialScreen, TheSetScreenItOpensIsArmedAfresh) {
    test_app app(not_launched());
    open_set(app, 2);
    armed_press(app, 320, 750);
    app.press(320, 850);  // back to set 2
    app.frames(13);
    app.press(320, 750);  // the new set screen's 14th frame
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
    // Had the press before opened the tutorial, this one would return to set 2 instead of starting
    // the rest.
    app.press(320, 850);  // its 15th
    EXPECT_EQ(screens(app), one_screen("training_control_3"));
    EXPECT_EQ(app.values().set, 3);
}

}  // namespace
}  // namespace pelmora
