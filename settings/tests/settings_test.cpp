/*
 * Drives the settings screen and its reset confirmation through a simulated app and checks what is
 * drawn, logged and left in the save file. A fixture writes the save file, starts the app and
 * enters the settings room; the choice and gap tests run on it once per table row, and a derived
 * fixture goes on to the confirmation. Presses are given as screen points, so the tests also pin
 * down the bounds of the bands. The confirmation takes presses only after its arming wait, which
 * its tests run through first.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frame/date_time.hpp"
#include "headless/dump.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora {
namespace {

// A fresh app with the settings room open; the screen is live and takes
// presses from the frame after the room change.
class SettingsScreen : public ::testing::Test {
protected:
    // Not launched yet, so that open() can put a save file in place before the app starts.
    SettingsScreen() : t({.launch = false}) {}

    // The order matters: the file has to exist before the start and before the settings screen
    // reads it on creation. The title is set by hand to give the draw tests a known text, and the
    // single frame carries out the room change. An empty argument leaves the app without a file.
    void open(std::string_view save_file = {}) {
        if (!save_file.empty()) t.write_save_file(save_file);
        t.start();
        t.values().title = "Pelmora";
        t.session().app().frame().go_to_room(room::room_setting);
        t.frames(1);
    }

    // Leaves the advert out, so a test can expect exactly one name.
    std::vector<std::string> screens() {
        std::vector<std::string> found;
        for (const std::string& kind : t.live_kinds())
            if (kind != "ad_control") found.push_back(kind);
        return found;
    }

    // Frame of each choice button drawn, in drawing order.
    std::vector<std::pair<image, int>> choice_frames() {
        std::vector<std::pair<image, int>> found;
        for (const draw_op& op : t.draws())
            if (const auto* drawn = std::get_if<image_op>(&op);
                drawn && drawn->id != image::img_main_menu &&
                drawn->id != image::img_reset_everthing)
                found.emplace_back(drawn->id, drawn->frame);
        return found;
    }

    sim::test_app t;
};

TEST_F(SettingsScreen, FreshInstallDrawsEasyAndLevelOneSelected) {
    open();
    // The room changed at the end of the frame in open(), so the screen draws itself first in this
    // one.
    t.frames(1);
    // With nothing stored the position is level 1, day 1, difficulty 1.
    EXPECT_EQ(t.values().progress, 111);
    const draw_list expected = {
        text_op{font_title, text_align::center, text_colour::black, 320, 230, "Pelmora"},
        image_op{image::img_main_menu, 0, 320, 850},
        image_op{image::img_reset_everthing, 0, 320, 750},
        text_op{font_heading, text_align::left, text_colour::black, 230, 330,
                "Adjust Difficulty"},
        text_op{font_heading, text_align::left, text_colour::black, 230, 500, "Adjust Level"},
        image_op{image::img_easy, 0, 140, 430},
        image_op{image::img_normal, 1, 320, 430},
        image_op{image::img_hard, 1, 500, 430},
        image_op{image::img_1, 0, 90, 600},
        image_op{image::img_2, 1, 157, 600},
        image_op{image::img_3, 1, 224, 600},
        image_op{image::img_4, 1, 291, 600},
        image_op{image::img_5, 1, 358, 600},
        image_op{image::img_6, 1, 424, 600},
        image_op{image::img_7, 1, 490, 600},
        image_op{image::img_8, 1, 556, 600},
    };
    // The order of the list counts as well as its content.
    EXPECT_EQ(sim::draw_list_json(t.draws()), sim::draw_list_json(expected));
    // The title of the next frame is centred again after the left headings.
    t.frames(1);
    EXPECT_EQ(sim::draw_list_json(t.draws()), sim::draw_list_json(expected));
}

TEST_F(SettingsScreen, ShowsTheStoredPositionNotTheOneInMemory) {
    open("[save1]\nProgress=732\n");
    t.frames(1);
    // 732 is level 7, day 3, difficulty 2, so Normal and 7 have frame 0 and the other nine have
    // frame 1.
    const std::vector<std::pair<image, int>> expected = {
        {image::img_easy, 1}, {image::img_normal, 0}, {image::img_hard, 1},
        {image::img_1, 1},    {image::img_2, 1},      {image::img_3, 1},
        {image::img_4, 1},    {image::img_5, 1},      {image::img_6, 1},
        {image::img_7, 0},    {image::img_8, 1},
    };
    EXPECT_EQ(choice_frames(), expected);
}

// A press at (x, y) with the code before it and the code expected after; button only labels the
// case in messages.
struct choice_case {
    const char* button;
    double x;
    double y;
    int before;
    int after;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of choice_case;
// without it a failure would show the case as raw bytes.
void PrintTo(const choice_case& c, std::ostream* out) {
    *out << c.button << " at " << c.before << " gives " << c.after;
}

class SettingsChoices : public SettingsScreen,
                        public ::testing::WithParamInterface<choice_case> {};

TEST_P(SettingsChoices, RewriteOneDigitKeepTheDayAndStoreItOnTheSamePress) {
    const choice_case& c = GetParam();
    // Written with blanks, which the app's own write leaves out: a rewrite of
    // the same code shows in the text.
    open("[save1]\nProgress = " + std::to_string(c.before) + "\n");
    // Counted from here because opening the room may have logged clicks of its own.
    const std::size_t clicks = t.log().count("click");
    t.press(c.x, c.y);
    EXPECT_EQ(t.values().progress, c.after);
    // No further frame runs before this check, so the write has to belong to the press. For 233 to
    // 233 only the lost blanks show that the file was written.
    EXPECT_EQ(t.save_file_text(), "[save1]\nProgress=" + std::to_string(c.after) + "\n");
    EXPECT_EQ(t.log().count("click"), clicks + 1);
    EXPECT_EQ(screens(), std::vector<std::string>{"setting_control"});
}

// Every band once, in the first frame the screen takes presses (never armed).
INSTANTIATE_TEST_SUITE_P(
    ElevenBands, SettingsChoices,
    ::testing::Values(choice_case{"Easy", 140, 430, 123, 121},
                      choice_case{"Easy", 61, 401, 232, 231},
                      choice_case{"Normal", 320, 430, 711, 712},
                      choice_case{"Hard", 500, 430, 832, 833},
                      choice_case{"Hard", 579, 459, 111, 113},
                      choice_case{"Hard again", 500, 430, 233, 233},
                      choice_case{"Level 1", 90, 600, 833, 133},
                      choice_case{"Level 2", 157, 600, 111, 211},
                      choice_case{"Level 3", 224, 571, 523, 323},
                      choice_case{"Level 4", 291, 629, 131, 431},
                      choice_case{"Level 5", 358, 600, 822, 522},
                      choice_case{"Level 6", 424, 600, 212, 612},
                      choice_case{"Level 7", 490, 600, 232, 732},
                      choice_case{"Level 8", 556, 600, 321, 821},
                      choice_case{"Level 8 again", 585, 600, 813, 813}));

// A point that belongs to no button.
struct gap_case {
    double x;
    double y;
};

void PrintTo(const gap_case& c, std::ostream* out) { *out << "(" << c.x << ", " << c.y << ")"; }

class SettingsGaps : public SettingsScreen, public ::testing::WithParamInterface<gap_case> {};

TEST_P(SettingsGaps, OnlyClick) {
    // The blanks would vanish in any write by the app, so equal text later means that nothing was
    // written, not even the same code.
    const std::string stored = "[save1]\nProgress = 222\n";
    open(stored);
    const std::size_t clicks = t.log().count("click");
    t.press(GetParam().x, GetParam().y);
    // One more frame, so that a room change or a swap of screens set off by the press would have
    // happened before the checks.
    t.frames(1);
    EXPECT_EQ(t.values().progress, 222);
    EXPECT_EQ(t.save_file_text(), stored);
    EXPECT_EQ(t.log().count("click"), clicks + 1);
    EXPECT_EQ(screens(), std::vector<std::string>{"setting_control"});
    EXPECT_EQ(t.session().app().frame().current_room(), room::room_setting);
}

// The bands are open, so a bound belongs to neither neighbour: in the level row 120 and 127 miss
// just as 123 does between them. In the same way y = 800 falls between Reset everything and Main
// Menu.
INSTANTIATE_TEST_SUITE_P(
    BetweenAndOnTheBounds, SettingsGaps,
    ::testing::Values(
        // Level row.
        gap_case{60, 600}, gap_case{120, 600}, gap_case{123, 600}, gap_case{127, 600},
        gap_case{187, 600}, gap_case{194, 600}, gap_case{254, 600}, gap_case{261, 600},
        gap_case{321, 600}, gap_case{328, 600}, gap_case{388, 600}, gap_case{391, 600},
        gap_case{394, 600}, gap_case{454, 600}, gap_case{460, 600}, gap_case{520, 600},
        gap_case{526, 600}, gap_case{586, 600}, gap_case{30, 600}, gap_case{620, 600},
        // Difficulty row.
        gap_case{60, 430}, gap_case{220, 430}, gap_case{230, 430}, gap_case{240, 430},
        gap_case{400, 430}, gap_case{410, 430}, gap_case{420, 430}, gap_case{580, 430},
        gap_case{600, 430},
        // Bounds of the rows and of the wide bands.
        gap_case{140, 400}, gap_case{140, 460}, gap_case{90, 570}, gap_case{90, 630},
        gap_case{320, 700}, gap_case{320, 800}, gap_case{320, 900}, gap_case{320, 500},
        gap_case{320, 300}, gap_case{320, 950}));

TEST_F(SettingsScreen, APositionThatIsNoneOfTheSeventyTwoDrawsAndWritesNoChoice) {
    // Each breaks a different rule: 999 has no such level, 112.5 is not whole, 0 has no valid
    // digit, and 114 has a difficulty above 3. The 72 are 8 levels times 3 days times 3
    // difficulties.
    for (const char* odd : {"999", "112.5", "0", "114"}) {
        SCOPED_TRACE(odd);
        // A separate app for each code, so that no file or position carries over from the one
        // before.
        sim::test_app fresh({.launch = false});
        const std::string stored = std::string("[save1]\nProgress = ") + odd + "\n";
        fresh.write_save_file(stored);
        fresh.start();
        fresh.session().app().frame().go_to_room(room::room_setting);
        // One frame to change the room and one for the screen to draw.
        fresh.frames(2);
        EXPECT_TRUE(fresh.has_image(image::img_main_menu));
        EXPECT_TRUE(fresh.has_text("Adjust Level"));
        for (image choice : {image::img_easy, image::img_normal, image::img_hard, image::img_1,
                             image::img_8})
            EXPECT_FALSE(fresh.has_image(choice));
        const double before = fresh.values().progress;
        // On Hard and then on level 1, where a valid position would change.
        fresh.press(500, 430);
        fresh.press(90, 600);
        EXPECT_EQ(fresh.values().progress, before);
        EXPECT_EQ(fresh.save_file_text(), stored);
        // The way out still works.
        fresh.press(320, 750);
        // Asks fresh directly, since screens() looks at the fixture's own app.
        EXPECT_EQ(fresh.live_kinds().back(), "reset_control");
    }
}

TEST_F(SettingsScreen, MainMenuChangesRoomAtTheEndOfTheFrame) {
    open();
    t.press(320, 850);
    EXPECT_EQ(t.session().app().frame().current_room(), room::room_start);
    EXPECT_EQ(screens(), std::vector<std::string>{"start_control"});
    // Entering and leaving without a choice writes nothing.
    EXPECT_EQ(t.save_file_text(), "");
}

TEST_F(SettingsScreen, ResetEverythingActsInTheFirstFrameAndSwapsToTheConfirmation) {
    open("[save1]\nProgress=222\n");
    const std::size_t clicks = t.log().count("click");
    t.press(320, 750);
    EXPECT_EQ(screens(), std::vector<std::string>{"reset_control"});
    EXPECT_EQ(t.log().count("click"), clicks + 1) << "the settings screen still clicks";
    // The confirmation takes the screen's place inside the same room, with no room change.
    EXPECT_EQ(t.session().app().frame().current_room(), room::room_setting);
    EXPECT_EQ(t.save_file_text(), "[save1]\nProgress=222\n");
}

// The settings room with the confirmation just opened by its press.
class ResetConfirmation : public SettingsScreen {
protected:
    // Written without blanks and with history beside the position, so that a reset has something
    // to remove and Main Menu something to keep.
    const std::string stored = "[save1]\nProgress=523\nDay=4\nTotal=80\n[Date]\n3=1/1/2026\n";

    // An ASSERT ends only the function it stands in, so after a failure here the calling test
    // still goes on.
    void open_confirmation() {
        open(stored);
        t.press(320, 750);
        ASSERT_EQ(screens(), std::vector<std::string>{"reset_control"});
    }
};

TEST_F(ResetConfirmation, DrawsTheTitleButtonsAndTheTwoLineQuestion) {
    open_confirmation();
    const draw_list expected = {
        text_op{font_title, text_align::center, text_colour::black, 320, 230, "Pelmora"},
        image_op{image::img_main_menu, 0, 320, 850},
        image_op{image::img_reset_everthing, 0, 320, 750},
        text_op{font_heading, text_align::center, text_colour::black, 320, 380,
                "Are You Sure \r\nYou Want To Reset Everything?"},
    };
    EXPECT_EQ(sim::draw_list_json(t.draws()), sim::draw_list_json(expected));
}

TEST_F(ResetConfirmation, ResetEverythingDeletesTheFileAndRestartsAsAtLaunch) {
    open_confirmation();
    // Runs out the arming wait, so that the next press is the first one the screen acts on.
    t.frames(arming_frames - 1);
    // Cleared right before the press, so that the events are numbered from it.
    t.log().clear();
    // Just inside the lower bound of the band; 801 in the Main Menu test is just inside the other
    // one.
    t.press(320, 799);
    EXPECT_FALSE(std::filesystem::exists(t.data_dir() / "savedata.ini"));
    // Fatal, because the lines below index the first three events.
    ASSERT_GE(t.events().size(), 3u);
    // The press finishes with its click before the restart takes place, and the start room opens
    // after that.
    EXPECT_EQ(t.events()[0]["event"], "click");
    EXPECT_EQ(t.events()[1]["event"], "restart");
    EXPECT_EQ(t.events()[2]["event"], "room");
    EXPECT_EQ(t.events()[2]["room"], "room_start");
    EXPECT_EQ(screens(), std::vector<std::string>{"start_control"});

    // Everything read from the file takes its default again.
    t.session().app().frame().go_to_room(room::room_setting);
    t.frames(2);
    EXPECT_EQ(t.values().progress, 111);
    // Easy comes first in drawing order, and frame 0 means selected.
    EXPECT_EQ(choice_frames().front(), std::make_pair(image::img_easy, 0));
    t.session().app().frame().go_to_room(room::room_record);
    t.frames(2);
    // Shows that the record screen really drew, without which the missing date below would prove
    // nothing.
    EXPECT_TRUE(t.has_text("Total Number of Training Days"));
    EXPECT_EQ(t.values().daysfollowed, 0);
    EXPECT_EQ(t.values().total, 0);
    EXPECT_FALSE(t.has_text("1/1/2026"));
}

TEST_F(ResetConfirmation, ResetWithNoFileStillRestarts) {
    // No file is written here, so the reset has nothing to delete and must still go through to the
    // restart.
    open();
    t.press(320, 750);
    t.frames(arming_frames - 1);
    t.press(320, 750);
    EXPECT_EQ(t.log().count("restart"), 1u);
    EXPECT_FALSE(std::filesystem::exists(t.data_dir() / "savedata.ini"));
}

TEST_F(ResetConfirmation, MainMenuRestartsAndLeavesTheFileAsItWas) {
    open_confirmation();
    t.frames(arming_frames - 1);
    t.press(320, 801);
    // The restart alone must not touch the file: it comes back character for character.
    EXPECT_EQ(t.log().count("restart"), 1u);
    EXPECT_EQ(t.save_file_text(), stored);
    EXPECT_EQ(screens(), std::vector<std::string>{"start_control"});
}

TEST_F(ResetConfirmation, PressesOnOrOutsideTheBoundsOnlyClick) {
    open_confirmation();
    // Needed for the test to mean anything: before arming, presses inside the bands would only
    // click as well.
    t.frames(arming_frames - 1);
    // 800 lies between the two bands, 700 and 900 are their outer bounds, and 650 and 380 lie
    // above both.
    for (double y : {800.0, 700.0, 900.0, 650.0, 380.0}) {
        SCOPED_TRACE(y);
        const std::size_t clicks = t.log().count("click");
        t.press(320, y);
        EXPECT_EQ(t.log().count("click"), clicks + 1);
        EXPECT_EQ(screens(), std::vector<std::string>{"reset_control"});
    }
    // Gives a restart set off by the last press a frame in which to show up in the log.
    t.frames(1);
    EXPECT_EQ(t.log().count("restart"), 0u);
    EXPECT_EQ(t.save_file_text(), stored);
}

}  // namespace
}  // namespace pelmora
