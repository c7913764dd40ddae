// The app's step as the shells drive it: the Escape rule, the rest's cues
// and what a screen reader is told as frames run one by one or back to back,
// the overlays taking the focus, and telling a shell when to paint.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/app_session.hpp"
#include "sim/sim_services.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora {
namespace {

std::filesystem::path fresh_folder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pelmora-session-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data folder");
    return pattern;
}

// An app on the simulated platform with a save file at code 111 (sets of
// 4, 3 and 3, a rest of 60) past its placement question.
class AppSession : public ::testing::Test {
protected:
    AppSession() {
        std::ofstream(dir / "savedata.ini") << "[save1]\nFirsttime = 0\nProgress = 111\n";
        session.launch();
    }
    ~AppSession() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    step_outputs frames(long long count) {
        step_outputs all;
        for (long long i = 0; i < count; ++i) all.merge(session.run_frames(1));
        return all;
    }
    // A press once the screen is armed, and the frame that hands it out.
    step_outputs tap(double x, double y) {
        frames(15);
        session.press(x, y);
        return session.run_frames(1);
    }
    // From the main menu to the rest after set 1.
    void rest_after_set_one() {
        tap(320, 640);  // Training
        session.run_frames(1);
        tap(320, 750);  // Start today
        tap(320, 850);  // Done
    }
    std::vector<std::string> screens() {
        std::vector<std::string> kinds;
        for (std::string_view kind : session.frame().live_kinds())
            if (kind != "ad_control") kinds.emplace_back(kind);
        return kinds;
    }
    std::string focused() { return std::string(session.focus().focused_label()); }

    std::filesystem::path dir = fresh_folder();
    ini_file_store store{dir};
    sim::sim_platform platform{store};
    overlays shown;
    app_session session{platform.platform(), shown};
};

TEST_F(AppSession, EscapeLeavesTheHistoryViewUnlessAnOverlayOverItTakesIt) {
    session.run_frames(20);
    session.press_app_bar(app_bar_action::history);
    session.run_frames(2);
    ASSERT_TRUE(session.history_open());
    shown.show_message("Saved a.csv in /tmp.");
    session.key(focus_key::escape);  // closes the message, not the view
    session.run_frames(2);
    EXPECT_FALSE(shown.modal_open());
    EXPECT_TRUE(session.history_open());
    session.key(focus_key::escape);
    session.run_frames(1);
    EXPECT_FALSE(session.history_open());
    EXPECT_EQ(screens(), std::vector<std::string>{"start_control"});
    // On the main menu, which has no way back, Escape does nothing.
    const std::size_t clicks = platform.log.count("click");
    session.key(focus_key::escape);
    session.run_frames(1);
    EXPECT_EQ(platform.log.count("click"), clicks);
}

// Frame by frame, the last three seconds and the end of the rest are cued and
// told; caught up in one step, only the last of them is.
TEST_F(AppSession, ARestRunsOutWithItsCuesOrItsLastCueAloneWhenCaughtUp) {
    rest_after_set_one();
    std::vector<rest_cue> cues;
    std::vector<std::string> told;
    for (int i = 0; i < 60 * 30; ++i) {
        const step_outputs out = session.run_frames(1);
        if (out.cue != rest_cue::none) cues.push_back(out.cue);
        if (out.announcement) told.push_back(*out.announcement);
    }
    EXPECT_EQ(cues, (std::vector<rest_cue>{rest_cue::last_seconds, rest_cue::last_seconds,
                                           rest_cue::last_seconds, rest_cue::rest_over}));
    EXPECT_EQ(told, (std::vector<std::string>{"3", "2", "1", "Please Complete 3"}));
    ASSERT_EQ(screens(), std::vector<std::string>{"training_control_2"});

    tap(320, 850);  // Done on set 2: the second rest, caught up at once
    const step_outputs caught_up = session.run_frames(60 * 30);
    EXPECT_EQ(caught_up.cue, rest_cue::rest_over);
    EXPECT_EQ(caught_up.announcement, "Please Complete 3");
    EXPECT_EQ(screens(), std::vector<std::string>{"training_control_2"});
}

// As a rest begins the step tells every cue it will call for, in frames from
// the step's last frame, for a shell that places them on a clock of its own:
// the same whether the rest began inside one long step or in the first of
// several merged, each cue then coming in the frame told; and with it the
// set that follows. Continue takes the cues back.
TEST_F(AppSession, ARestsCuesAreToldAheadAsItBeginsAndTakenBackOnContinue) {
    tap(320, 640);  // Training
    session.run_frames(1);
    tap(320, 750);  // Start today
    frames(15);
    session.press(320, 850);  // Done on set 1: a rest of 60
    const step_outputs merged = frames(10);
    ASSERT_EQ(merged.rest.what, rest_news::kind::began);
    EXPECT_EQ(merged.next_set_text, "Set 2 of 3 is next.");
    std::vector<rest_cue_moment> heard;
    for (long frame = 1; frame <= 60 * 30; ++frame)
        if (const rest_cue cue = session.run_frames(1).cue; cue != rest_cue::none)
            heard.push_back({frame, cue});
    EXPECT_EQ(merged.rest.moments, heard);
    ASSERT_EQ(heard.size(), 4u);

    frames(15);
    session.press(320, 850);  // Done on set 2: the same rest
    const step_outputs batch = session.run_frames(10);
    ASSERT_EQ(batch.rest.what, rest_news::kind::began);
    EXPECT_EQ(batch.rest.moments, heard);
    EXPECT_EQ(batch.next_set_text, "Set 3 of 3 is next.");
    EXPECT_EQ(session.run_frames(1).rest.what, rest_news::kind::none);
    EXPECT_EQ(tap(320, 850).rest.what, rest_news::kind::ended_early) << "Continue";
    EXPECT_EQ(frames(30 * 60).cue, rest_cue::none);
}

TEST_F(AppSession, ACountIsToldWhenItsScreenOpensAndNoOtherScreenIsTold) {
    EXPECT_FALSE(frames(20).announcement) << "the main menu";
    EXPECT_FALSE(tap(320, 640).announcement) << "Training";
    EXPECT_FALSE(session.run_frames(1).announcement) << "the overview";
    EXPECT_EQ(tap(320, 750).announcement, "Please Complete 4");
    EXPECT_FALSE(frames(40).announcement);
    EXPECT_FALSE(tap(320, 750).announcement) << "the tutorial has no count";
    EXPECT_EQ(tap(320, 850).announcement, "Please Complete 4") << "back from the tutorial";
    EXPECT_EQ(tap(320, 850).announcement, "Now Rest For 60 Seconds");
    EXPECT_FALSE(frames(30 * 40).announcement) << "no second before the last three";
}

TEST_F(AppSession, AStepSaysChangedOnlyWhenSomethingShownMoved) {
    tap(320, 850);  // Settings, which stands still
    session.run_frames(1);
    EXPECT_FALSE(session.run_frames(1).changed);
    EXPECT_FALSE(session.run_frames(10).changed);

    session.key(focus_key::tab);  // the focus moves, and its ring shows
    EXPECT_TRUE(session.run_frames(1).changed);
    EXPECT_FALSE(session.run_frames(1).changed);
    shown.show_message("Saved a.csv in /tmp.");
    EXPECT_TRUE(session.run_frames(1).changed);
    session.press(320, 300);  // taken by the message, on none of its buttons
    EXPECT_TRUE(session.run_frames(1).changed) << "the ring went";
    EXPECT_FALSE(session.run_frames(1).changed);
}

// One behaviour for an overlay on every shell: it takes the focus, starting
// in the question's field, keeps presses, keys and the app bar from the
// screen under it, and gives the focus back when it goes.
TEST_F(AppSession, AnOverlayTakesTheFocusThePressesAndTheAppBar) {
    tap(320, 640);
    session.run_frames(1);
    EXPECT_EQ(focused(), "Start Today");
    shown.ask("How many sit-ups can you do?", 10);
    EXPECT_TRUE(session.focus().overlay_open());
    EXPECT_EQ(focused(), "How many sit-ups can you do?");

    session.press(320, 750);  // Start today, under the question
    session.press_app_bar(app_bar_action::history);
    session.run_frames(2);
    EXPECT_EQ(screens(), std::vector<std::string>{"training_control"});
    EXPECT_FALSE(session.history_open());

    session.key(focus_key::tab);
    EXPECT_EQ(focused(), "Cancel");
    session.key(focus_key::tab);
    EXPECT_EQ(focused(), "OK");
    session.key(focus_key::tab);
    EXPECT_TRUE(session.focus().focused() == std::size_t{0}) << "back in the field";
    session.key(focus_key::space);  // types, answers nothing
    EXPECT_TRUE(shown.modal_open());
    EXPECT_TRUE(session.edit_key({key_press::digit, 6}));
    session.key(focus_key::enter);  // Enter in the field answers as OK does
    dialog_answer answer;
    ASSERT_TRUE(shown.take_answer(answer));
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.value, 6);
    EXPECT_FALSE(session.focus().overlay_open());
    EXPECT_EQ(focused(), "Start Today");
    EXPECT_FALSE(session.edit_key({key_press::digit, 6})) << "no question to type into";

    shown.ask("Again?", 10);
    session.key(focus_key::escape);
    ASSERT_TRUE(shown.take_answer(answer));
    EXPECT_FALSE(answer.confirmed);
}

TEST_F(AppSession, AScreenReadersActivationPressesAButtonOrActsOnTheOverlay) {
    session.run_frames(20);
    const std::vector<focus_button> buttons = session.focus().screen().buttons;
    ASSERT_EQ(buttons.at(2).label, "Record");
    session.activate(2);
    session.run_frames(2);
    EXPECT_EQ(screens(), std::vector<std::string>{"record_control"});
    EXPECT_EQ(platform.log.count("click"), 1u);

    shown.show_interstitial();
    session.activate(0);  // Close
    EXPECT_FALSE(shown.modal_open());
}

}  // namespace
}  // namespace pelmora
