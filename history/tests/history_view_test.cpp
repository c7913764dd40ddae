/*
 * Drives the whole app without a real screen: a test writes a save file, opens the history from
 * the app bar, presses points and runs frames. It then reads back the texts and ops drawn, the
 * app's values, and what the test platform recorded, such as kept files, messages and clicks.
 * Frames are counted exactly, because the tests check that the screen underneath stands still
 * while the view is open.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/date_time.hpp"
#include "headless/dump.hpp"
#include "history/history_csv.hpp"
#include "history/history_view.hpp"
#include "storage/backup.hpp"
#include "tests/support/screen_test_support.hpp"

namespace pelmora {
namespace {

using namespace pelmora::testing;

// The view's buttons, at their middles.
constexpr double export_x = 130, backup_x = 320, restore_x = 510, buttons_y = 760;
// (810 + 880) / 2. These points follow the button boxes in history_view.cpp and have to move with
// them.
constexpr double back_x = 320, back_y = 845;
// A point of the view that holds no button.
constexpr double nowhere_x = 320, nowhere_y = 300;

// The app bar's History: the view opens at the end of the next frame and
// draws from the one after.
void open_history(test_app& app) {
    app.run_script("appbar History\nframes 2\n");
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // and fails further down.
    ASSERT_EQ(app.dump()["room"], "room_history");
}

// Forty training days, one every other day to 5/3/2026, the clock's day.
std::string forty_days() {
    std::string dates = "[Date]\n", reps = "[Dailytotal]\n";
    // Entry 39 falls on this day and entry 0 lies 78 days earlier, on 17/12/2025. Gaps of two days
    // keep all forty in one streak.
    const double last = date_time_from_calendar({2026, 3, 5, 18, 0, 0});
    for (int i = 0; i < 40; ++i) {
        dates += std::to_string(i) + "=" + date_text(last - 2.0 * (39 - i)) + "\n";
        // Amounts run from 30 to 38 and start over; entry 39 gets 30 + 39 % 9 = 33, which the hand
        // edit in a later test relies on.
        reps += std::to_string(i) + "=" + std::to_string(30 + i % 9) + "\n";
    }
    return "[save1]\nFirsttime=0\nProgress=212\nDay=40\nTotal=1400\n" + dates + reps;
}

TEST(HistoryView, OpensOverASetScreenThatComesBackUntouched) {
    test_app app(not_launched());
    open_overview_on(app, "[save1]\nFirsttime = 0\nProgress = 111\n");
    start_today(app);
    app.frames(5);
    const double total = app.values().total;
    app.run_script("appbar History\nframes 1\n");  // the set screen's 6th frame
    // Taken from the last frame the set ran before it was paused, to compare with the first one
    // after Back.
    const std::string set_screen = sim::draw_list_json(app.draws()).dump();
    app.frames(1);
    EXPECT_EQ(app.dump()["paused"], sim::json::array({"ad_control", "training_control_2"}));
    // Presses on the view never reach the set, and its frames do not run.
    for (int i = 0; i < 20; ++i) app.press(nowhere_x, nowhere_y);
    app.frames(200);
    app.press(back_x, back_y);
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
    app.frames(1);  // its 7th
    EXPECT_EQ(sim::draw_list_json(app.draws()).dump(), set_screen);

    // The set's arming went on where it stood: its 14th frame does not act,
    // its 15th does.
    app.frames(6);
    // Seven frames and then six make 13, and a press takes a frame of its own, so this one falls
    // in the 14th and the next in the 15th.
    app.press(320, 850);
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
    app.press(320, 850);
    EXPECT_EQ(screens(app), one_screen("training_control_3"));
    // Exactly one set was added, so the early press and the twenty on the view counted for
    // nothing.
    EXPECT_EQ(app.values().total, total + app.values().set1);
}

TEST(HistoryView, TheRestCountdownStandsStillUnderIt) {
    test_app app(not_launched());
    open_overview_on(app, "[save1]\nFirsttime = 0\nProgress = 111\n");
    start_today(app);
    press_done(app);
    app.frames(40);
    app.run_script("appbar History\nframes 1\n");
    const auto left = app.texts();
    // Makes sure that the texts compared below do include the countdown.
    EXPECT_EQ(left.at(1), "59");
    // Long enough that a countdown still running would show a different number after Back.
    app.frames(300);
    app.press(back_x, back_y);
    app.frames(1);
    EXPECT_EQ(app.texts(), left);
}

TEST(HistoryView, ShowsTheSummaryAndTakesInAChangedFile) {
    test_app app(not_launched());
    app.write_save_file(forty_days());
    app.start();
    open_history(app);
    EXPECT_TRUE(app.has_text("History"));
    EXPECT_TRUE(app.has_text("40 training days"));  // the current and the best streak
    EXPECT_TRUE(app.has_text("Repetitions per training day"));
    EXPECT_FALSE(app.has_text("1 entry could not be read"));

    // A hand edit while the view is open shows at once.
    std::string edited = forty_days();
    // In the dates entry 39 reads "39=5/3/2026", so the first match is its repetitions: "39=33"
    // becomes "39=x3", which is no number.
    edited.replace(edited.find("39=3"), 4, "39=x");
    app.write_save_file(edited);
    // One frame is enough, because on_draw() looks at the file's version each time.
    app.frames(1);
    EXPECT_TRUE(app.has_text("1 entry could not be read"));
    // The last day that can be read is now 3/3/2026, two days before the clock's day, so the
    // streak is shorter but still current.
    EXPECT_TRUE(app.has_text("39 training days"));
}

TEST(HistoryView, ExportCsvAndBackupHandTheirFilesToThePlatform) {
    test_app app(not_launched());
    app.write_save_file(forty_days());
    app.start();
    open_history(app);
    app.press(export_x, buttons_y);
    EXPECT_EQ(app.platform().files.kept_name(), "pelmora-history-2026-03-05.csv");
    const std::string csv = app.platform().files.kept_contents();
    const std::string first_rows = "day,date,reps\r\n0,2025-12-17,30\r\n1,2025-12-19,31\r\n";
    EXPECT_EQ(csv.substr(0, first_rows.size()), first_rows);
    // The header and forty rows.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 41);

    app.press(backup_x, buttons_y);
    EXPECT_EQ(app.platform().files.kept_name(), "pelmora-backup-2026-03-05.ini");
    // The backup has to equal the file byte for byte, not merely hold the same values.
    EXPECT_EQ(app.platform().files.kept_contents(), forty_days());

    app.press(restore_x, buttons_y);
    // The view only asks the platform for a file; the restore itself is tested separately below.
    EXPECT_EQ(event_count(app, "choose_backup"), 1u);
    EXPECT_EQ(event_count(app, "click"), 3u);
}

TEST(HistoryView, BackupWithoutASaveFileSaysSo) {
    test_app app;
    open_history(app);
    EXPECT_TRUE(app.has_text("No training days yet"));
    app.press(backup_x, buttons_y);
    // The message takes the place of a file: nothing empty is handed over.
    EXPECT_EQ(event_count(app, "keep_file"), 0u);
    EXPECT_NE(app.platform().messages.last_message().find("nothing to back up"),
              std::string::npos);
}

TEST(HistoryView, ARestoreStartsTheAppAgainOnTheNewFile) {
    test_app app(not_launched());
    open_overview_on(app, "[save1]\nFirsttime = 0\nProgress = 111\n");
    start_today(app);
    open_history(app);
    // Done while the view is open over a paused set, the state in which its Restore button is
    // used.
    const restore_result done = restore_backup(app.store(), forty_days(), "backup.ini");
    ASSERT_TRUE(done.restored) << done.message;
    app.session().app().restart_now();
    EXPECT_EQ(screens(app), one_screen("start_control"));
    // Neither the view nor the set it covered survives the restart.
    EXPECT_TRUE(app.dump()["paused"].empty());
    armed_press(app, 320, 780);  // Record
    app.frames(1);
    // The first save file held no dates, so this count and the date below come from the restored
    // one.
    EXPECT_EQ(app.values().daysfollowed, 40);
    EXPECT_TRUE(app.has_text("5/3/2026"));
}

TEST(HistoryView, TheAppBarCannotOpenASecondOne) {
    test_app app;
    open_history(app);
    app.run_script("appbar History\nframes 2\n");
    // The second request leaves one control alive and is answered with a note, while the app bar
    // still marks the view as open.
    EXPECT_EQ(app.live_kinds(), std::vector<std::string>{"history_control"});
    ASSERT_EQ(app.notes().size(), 1u);
    EXPECT_NE(app.notes()[0].find("open already"), std::string::npos);
    EXPECT_EQ(app.dump()["appbar"][0]["open"], true);
}

}  // namespace
}  // namespace pelmora
