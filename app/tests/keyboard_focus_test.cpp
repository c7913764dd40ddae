/*
 * Runs the whole app on its simulated platform and checks which button has the keyboard focus,
 * where keys move it and what they press. A table gives every screen kind with the taps that reach
 * it, and one parameterised test walks the focus round each and tries Escape; the other tests
 * cover press points, selections, arming, the placement question and the dump. A key moves the
 * focus at once, but a press it makes on a screen is handed out by the next frame, so the tests
 * run a frame before they look for its effect.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_bar.hpp"
#include "frame/focus.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora {
namespace {

using sim::test_app;

// Points in the 640-wide screen's own units. Several names share a point because different screens
// have a button there: (320, 750) is Start Today, Tutorial, Just Right or Reset Everything,
// depending on the screen that is live when the tap comes.
constexpr std::pair<double, double> training{320, 640}, record{320, 780}, settings{320, 850},
    start_today{320, 750}, tutorial{320, 750}, lower_button{320, 850}, just_right{320, 750},
    too_easy{320, 850}, reset_everything{320, 750}, next_page{500, 670}, first_next{320, 650};

// The five lower taps are Done, Continue, Done, Continue, Done: three sets with a rest after each
// of the first two. They end on the screen that asks how hard it was.
const std::vector<std::pair<double, double>> whole_workout = {
    training, start_today, lower_button, lower_button, lower_button, lower_button, lower_button};

// Takes the way by value, so adding a tap leaves the shared whole_workout as it was.
std::vector<std::pair<double, double>> then(std::vector<std::pair<double, double>> way,
                                            std::pair<double, double> more) {
    way.push_back(more);
    return way;
}

// Adverts are live beside the screen; without them front() is the screen itself.
std::vector<std::string> screens(test_app& app) {
    std::vector<std::string> kinds;
    for (const std::string& kind : app.live_kinds())
        if (kind != "ad_control") kinds.push_back(kind);
    return kinds;
}

// The screen's own buttons only: the app bar's are not among them, though Tab reaches those too.
std::vector<std::string> labels(test_app& app) {
    std::vector<std::string> found;
    for (const focus_button& b : app.session().focus().screen().buttons)
        found.emplace_back(b.label);
    return found;
}

std::string focused(test_app& app) { return std::string(app.session().focus().focused_label()); }

// Moves the focus at once. A press that the key makes on the screen waits for the next frame.
void key(test_app& app, focus_key k) { app.session().key(k); }

// Every screen kind: how to reach it by taps, its buttons in reading order,
// where focus starts, and the screen that Escape leads to (none: Escape
// does nothing there, not even a click).
struct focus_case {
    // Also the test's name in the suite, so it must be unique and hold only letters, digits and
    // underscores.
    std::string kind;
    // The save code: level, day, difficulty. 831 is level 8, day 3, easy. It decides which screen
    // follows the last answer, so the rows for training_control_5, 6 and 7 differ in it.
    std::string progress;
    // Empty for the main menu, where the app starts.
    std::vector<std::pair<double, double>> way_there;
    std::vector<std::string> buttons;
    std::string start;
    // "restart" is no screen kind: it stands for the platform's restart call, which the test looks
    // for in the log.
    std::optional<std::string> escape_leads_to;
};

// GoogleTest finds this by its name and prints a failing case as its kind, not as raw bytes.
void PrintTo(const focus_case& c, std::ostream* os) { *os << c.kind; }

// The app must not be launched yet: the save file has to be there when start() reads it. Firsttime
// = 0 keeps the placement question from covering the overview.
test_app& reach(test_app& app, const focus_case& c) {
    app.write_save_file("[save1]\nFirsttime = 0\nProgress = " + c.progress + "\n");
    app.start();
    for (const auto& [x, y] : c.way_there) {
        // A press before the screen is armed would click and lead nowhere, so each tap waits
        // first.
        app.frames(arming_frames);
        app.press(x, y);
    }
    app.frames(1);  // a room opened by the last press draws in the next frame
    return app;
}

class KeyboardFocus : public ::testing::TestWithParam<focus_case> {};

TEST_P(KeyboardFocus, ButtonsInReadingOrderFocusOnTheMainActionAndEscapeTakesTheWayBack) {
    const focus_case& c = GetParam();
    test_app app({.launch = false});
    reach(app, c);
    ASSERT_EQ(screens(app).front(), c.kind);
    EXPECT_EQ(labels(app), c.buttons);
    EXPECT_EQ(focused(app), c.start);

    // Tab walks them all, in order, then the app bar's buttons above the
    // screen, and comes back round.
    std::vector<std::string> cycle;
    // The expected round has the bar before the screen. For training_control it is History, Start
    // Today, Main Menu, and the start is at 1: Tab gives Main Menu (2), History (0), then Start
    // Today (1) again.
    for (const app_bar_button& b : app_bar_buttons) cycle.emplace_back(b.label);
    cycle.insert(cycle.end(), c.buttons.begin(), c.buttons.end());
    // Finds the first match, so a case's start label must occur once in the whole round.
    const std::size_t start = std::find(cycle.begin(), cycle.end(), c.start) - cycle.begin();
    // Runs up to and including cycle.size(), so the last Tab lands on the start again.
    for (std::size_t i = 1; i <= cycle.size(); ++i) {
        key(app, focus_key::tab);
        EXPECT_EQ(focused(app), cycle[(start + i) % cycle.size()]);
    }
    // One back and one forward must cancel out, which shows that Shift+Tab is the exact reverse of
    // Tab here.
    key(app, focus_key::shift_tab);
    key(app, focus_key::tab);
    EXPECT_EQ(focused(app), c.start);

    // Armed first, so that an Escape that does nothing does so because the screen has no way back,
    // not because the press came too early.
    app.frames(arming_frames);
    // The taps on the way here have clicked already, so only the change from this point counts.
    const std::size_t clicks = app.log().count("click");
    const std::size_t restarts = app.log().count("restart");
    key(app, focus_key::escape);
    app.frames(1);
    if (!c.escape_leads_to) {
        EXPECT_EQ(app.log().count("click"), clicks) << "Escape made a press";
        EXPECT_EQ(screens(app).front(), c.kind);
    } else if (*c.escape_leads_to == "restart") {
        EXPECT_EQ(app.log().count("restart"), restarts + 1);
    } else {
        EXPECT_EQ(screens(app).front(), *c.escape_leads_to);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, KeyboardFocus,
    ::testing::Values(
        focus_case{"start_control", "121", {},
                   {"Training", "Full Version", "Record", "More Apps", "Settings", "Follow"},
                   "Training", std::nullopt},
        focus_case{"training_control", "121", {training}, {"Start Today", "Main Menu"},
                   "Start Today", "start_control"},
        focus_case{"training_control_2", "121", {training, start_today}, {"Tutorial", "Done"},
                   "Done", std::nullopt},
        focus_case{"training_control_3", "121", {training, start_today, lower_button},
                   {"Continue"}, "Continue", std::nullopt},
        focus_case{"tutorial_control_1", "121", {training, start_today, tutorial}, {"Done"},
                   "Done", "training_control_2"},
        focus_case{"training_control_4", "121", whole_workout,
                   {"Too Hard", "Just Right", "Too Easy"}, "Just Right", std::nullopt},
        focus_case{"training_control_5", "121", then(whole_workout, just_right),
                   {"Full Version", "Continue"}, "Continue", std::nullopt},
        focus_case{"training_control_6", "131", then(whole_workout, too_easy),
                   {"Full Version", "Share", "Continue"}, "Continue", std::nullopt},
        focus_case{"training_control_7", "831", then(whole_workout, too_easy),
                   {"Full Version", "Share", "Continue"}, "Continue", std::nullopt},
        focus_case{"record_control", "121", {record}, {"Next", "Share", "Continue"}, "Continue",
                   "start_control"},
        focus_case{"record_control2", "121", {record, first_next},
                   {"Previous", "Next", "Share", "Continue"}, "Continue", "start_control"},
        focus_case{"record_control3", "121", {record, first_next, next_page},
                   {"Previous", "Next", "Share", "Continue"}, "Continue", "start_control"},
        focus_case{"record_control4", "121", {record, first_next, next_page, next_page},
                   {"Previous", "Share", "Continue"}, "Continue", "start_control"},
        focus_case{"setting_control", "121", {settings},
                   {"Easy", "Normal", "Hard", "Level 1", "Level 2", "Level 3", "Level 4",
                    "Level 5", "Level 6", "Level 7", "Level 8", "Reset Everything", "Main Menu"},
                   "Easy", "start_control"},
        focus_case{"reset_control", "121", {settings, reset_everything},
                   {"Reset Everything", "Main Menu"}, "Main Menu", "restart"}),
    [](const ::testing::TestParamInfo<focus_case>& info) { return info.param.kind; });

// The comments at the checks give the area that takes the press. Training's band from 600 to 675
// has its centre at 637.5, and a button that takes any x is pressed at 320, the middle of the
// screen.
TEST(KeyboardFocus, PressPointsAreTheCentresOfTheirBandsOrBoxes) {
    test_app app;
    const auto point = [&](std::string_view label) {
        for (const focus_button& b : app.session().focus().screen().buttons)
            if (b.label == label) return std::pair{b.x, b.y};
        // A point no button has, so a missing label fails the comparison.
        return std::pair{-1.0, -1.0};
    };
    app.frames(1);
    EXPECT_EQ(point("Training"), std::pair(320.0, 637.5));      // (600, 675), any x
    EXPECT_EQ(point("Settings"), std::pair(320.0, 857.5));      // 235 < x < 405, (815, 900)
    EXPECT_EQ(point("More Apps"), std::pair(140.0, 857.5));     // x < 230: where it is drawn
    app.frames(arming_frames);
    // On to the second record page, since the first has no Previous.
    app.press(record.first, record.second);
    app.frames(arming_frames);
    app.press(first_next.first, first_next.second);
    app.frames(1);
    EXPECT_EQ(point("Previous"), std::pair(230.0, 672.0));  // (645, 699), x < 370
    EXPECT_EQ(point("Next"), std::pair(510.0, 672.0));
}

TEST(KeyboardFocus, SettingsChoicesCarryTheirSelection) {
    test_app app({.launch = false});
    app.write_save_file("[save1]\nFirsttime = 0\nProgress = 433\n");
    app.start();
    app.frames(arming_frames);
    app.press(settings.first, settings.second);
    app.frames(1);
    const auto& buttons = app.session().focus().screen().buttons;
    std::vector<std::string> selected;
    for (const focus_button& b : buttons) {
        // An empty `selected` marks a plain button, as opposed to a choice that is merely not
        // selected.
        EXPECT_EQ(b.selected.has_value(), b.label != "Reset Everything" && b.label != "Main Menu")
            << b.label;
        if (b.selected.value_or(false)) selected.emplace_back(b.label);
    }
    // Progress 433 is level 4, day 3, hard. One choice of each group is selected, and the focus
    // starts on the difficulty.
    EXPECT_EQ(selected, (std::vector<std::string>{"Hard", "Level 4"}));
    EXPECT_EQ(focused(app), "Hard");

    // Level 6 by keys, as a tap on its box would: the day and difficulty stay.
    for (int i = 0; i < 20 && focused(app) != "Level 6"; ++i) key(app, focus_key::right);
    // The walk above gives up after 20 keys, so a focus that never gets to Level 6 fails the
    // checks below and does not hang the test.
    key(app, focus_key::space);
    app.frames(1);
    // Only the first digit moves, 433 to 633. The store writes no spaces round the equals sign,
    // unlike the file this test wrote.
    EXPECT_NE(app.save_file_text().find("Progress=633"), std::string::npos)
        << app.save_file_text();
    EXPECT_EQ(focused(app), "Level 6");  // the same screen keeps its focus
}

TEST(KeyboardFocus, AKeyBeforeArmingOnlyClicksAndTheNextFrameHandsOutThePress) {
    // No save file is written, so Training will bring up the placement question at the end.
    test_app app;
    app.frames(1);
    key(app, focus_key::enter);  // in the main menu's second frame: Training
    app.frames(1);
    // The click shows that the key did make a press; the screen stays because it was not armed.
    EXPECT_EQ(app.log().count("click"), 1u);
    EXPECT_EQ(screens(app).front(), "start_control");

    app.frames(arming_frames);
    key(app, focus_key::enter);
    EXPECT_EQ(app.log().count("click"), 1u) << "a key acts only in the next frame";
    app.frames(1);
    EXPECT_EQ(app.log().count("click"), 2u);
    EXPECT_EQ(screens(app).front(), "training_control");
    // The new screen is live, but the overlay over it holds the focus, at index 0 of its own
    // controls and not on Start Today.
    EXPECT_TRUE(app.session().focus().overlay_open()) << "the placement question";
    EXPECT_EQ(app.session().focus().focused(), std::size_t{0}) << "its field";
}

TEST(KeyboardFocus, KeptAcrossFramesAndMovedToTheMainActionOnANewScreen) {
    test_app app({.launch = false});
    app.write_save_file("[save1]\nFirsttime = 0\nProgress = 121\n");
    app.start();
    app.frames(1);
    key(app, focus_key::down);
    key(app, focus_key::down);
    EXPECT_EQ(focused(app), "Record");
    app.frames(40);
    EXPECT_EQ(focused(app), "Record");

    // Two steps back undo the two down: Record, Full Version, Training.
    key(app, focus_key::shift_tab);
    key(app, focus_key::shift_tab);
    key(app, focus_key::enter);  // Training
    // One frame hands out the press and the next draws the room it opens.
    app.frames(2);
    EXPECT_EQ(focused(app), "Start Today");
    key(app, focus_key::down);
    EXPECT_EQ(focused(app), "Main Menu");
    key(app, focus_key::up);
    key(app, focus_key::enter);
    app.frames(1);
    EXPECT_EQ(screens(app).front(), "training_control_2");
    EXPECT_EQ(focused(app), "Done");

    // Tutorial, then Done: a new set screen, focus on its Done again.
    app.frames(arming_frames);
    key(app, focus_key::up);
    EXPECT_EQ(focused(app), "Tutorial");
    key(app, focus_key::enter);
    app.frames(1);
    EXPECT_EQ(screens(app).front(), "tutorial_control_1");
    key(app, focus_key::enter);
    app.frames(1);
    EXPECT_EQ(screens(app).front(), "training_control_2");
    EXPECT_EQ(focused(app), "Done");
}

// The question takes the focus in its field, as on every shell: a keyboard
// types into it at once and Enter answers as OK does.
TEST(KeyboardFocus, TheQuestionTakesTheFocusAndGivesItBack) {
    // With no save file the app has not had its placement answer, so Training asks for it.
    test_app app;
    app.frames(arming_frames);
    app.press(training.first, training.second);
    app.frames(1);
    ASSERT_TRUE(app.platform().dialog.question_open());
    EXPECT_TRUE(app.session().focus().overlay_open());
    // Kept to recognise the field by its label when the focus comes back to it.
    const std::string prompt = focused(app);
    EXPECT_NE(prompt.find("sit ups"), std::string::npos) << prompt;
    // While the question is open the dump lists its controls in place of the screen's buttons,
    // each with a label and no press point.
    EXPECT_EQ(app.dump()["buttons"],
              (sim::json::array({{{"label", prompt}}, {{"label", "Cancel"}}, {{"label", "OK"}}})));

    // The overview under it is out of reach: Tab only goes round the field, Cancel and OK.
    key(app, focus_key::tab);
    EXPECT_EQ(focused(app), "Cancel");
    key(app, focus_key::tab);
    EXPECT_EQ(focused(app), "OK");
    key(app, focus_key::tab);
    EXPECT_EQ(focused(app), prompt);
    // Escape goes to the question and not to the overview's Main Menu, so neither a click nor a
    // change of screen may follow.
    const std::size_t clicks = app.log().count("click");
    key(app, focus_key::escape);  // Cancel
    app.frames(1);
    EXPECT_EQ(app.log().count("click"), clicks);
    EXPECT_FALSE(app.platform().dialog.question_open());
    EXPECT_EQ(screens(app).front(), "training_control");
    EXPECT_EQ(focused(app), "Start Today");
    // Cancel records no answer, which is why Training asks again below.
    EXPECT_EQ(app.save_file_text().find("Firsttime=0"), std::string::npos);

    // Enter in the field takes the offered 10: easy.
    key(app, focus_key::escape);  // Main Menu
    // Two frames to get back to the main menu, then enough to arm it for the next press.
    app.frames(2 + arming_frames);
    key(app, focus_key::enter);   // Training again: asked again
    app.frames(2);
    ASSERT_EQ(focused(app), prompt);
    key(app, focus_key::enter);
    app.frames(1);
    // The answer 10 places the user at level 1, day 1, easy: code 111.
    EXPECT_NE(app.save_file_text().find("Progress=111"), std::string::npos)
        << app.save_file_text();
    EXPECT_EQ(focused(app), "Start Today");
}

TEST(KeyboardFocus, ADumpGivesTheFocusAndEachButtonsPress) {
    test_app app;
    app.frames(1);
    const sim::json d = app.dump();
    EXPECT_EQ(d["focus"], "Training");
    // A screen's button carries its press point, here the centre of Training's band.
    EXPECT_EQ(d["buttons"][0], sim::json::parse(R"({"label":"Training","x":320,"y":637.5})"));
    // The main menu's six; the app bar's button is not counted.
    EXPECT_EQ(d["buttons"].size(), 6u);
}

}  // namespace
}  // namespace pelmora
