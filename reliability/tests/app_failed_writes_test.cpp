// A training day on a disk that refuses every write, then one on a disk that
// works again, must leave the same file as two days on a disk that never
// failed; the user sees and hears the same run, told once that the progress
// could not be saved.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/date_time.hpp"
#include "headless/headless_session.hpp"
#include "storage/ini_file_store.hpp"
#include "tests/support/memory_files.hpp"

namespace pelmora::reliability {
namespace {

const std::string file_name = "data/savedata.ini";
const std::string start_file =
    "[save1]\nFirsttime=0\nProgress=121\nTotal=40\nDay=2\nNextworkout=46085.5\n\n"
    "[Date]\n0=3/3/2026\n1=4/3/2026\n\n[Dailytotal]\n0=20\n1=20\n";

struct run {
    memory_disk disk;
    ini_file_store store{"data", std::make_unique<memory_files>(disk)};
    std::unique_ptr<sim::headless_session> session;
    std::vector<std::string> screens_seen;

    run() {
        disk.put(file_name, start_file);
        sim::session_settings settings;
        parse_iso_text("2026-03-05T21:30:00", settings.now);
        settings.seed = 7;
        settings.keep_events = true;
        session = std::make_unique<sim::headless_session>(store, settings);
        session->watch_saves(store);
        session->launch();
    }

    std::string screen() {
        for (const auto& kind : session->app().frame().live_kinds())
            if (kind != "ad_control" && kind.substr(0, 13) != "Facebook_Init") return std::string(kind);
        return "(none)";
    }
    void press(double x, double y) {
        session->app().press(x, y);
        session->run_frames(1);
        screens_seen.push_back(screen());
    }
    // Waits out the 15 frames before the screen takes presses.
    void armed_press(double x, double y) {
        session->run_frames(15);
        press(x, y);
    }

    // From the main menu, through the three sets, a rating and the record room,
    // back to the main menu.
    void training_day() {
        armed_press(320, 640);  // Training
        session->run_frames(1);
        press(320, 750);  // Start today
        for (int set = 1; set <= 3; ++set) {
            armed_press(320, 850);                  // Done
            if (set < 3) armed_press(320, 850);     // Continue after the rest
        }
        armed_press(320, 750);  // Just right
        armed_press(320, 850);  // Continue, to the record room
        session->run_frames(1);
        session->app().frame().go_to_room(room::room_start);
        session->run_frames(1);
        screens_seen.push_back(screen());
    }
};

TEST(FailedWritesInTheApp, ADayThatCannotBeSavedIsSavedWithTheNextOne) {
    struct failure {
        std::string name;
        std::function<void(memory_disk&, bool)> set_failing;
        std::string told;
    };
    const std::vector<failure> failures = {
        {"read-only", [](memory_disk& d, bool failing) { d.refuse_writes = failing; },
         "Your progress could not be saved: the disk is read-only."},
        {"disk full",
         [](memory_disk& d, bool failing) {
             if (failing) d.space_left = 16;
             else d.space_left.reset();
         },
         "Your progress could not be saved: the disk is full."},
    };
    for (const auto& [name, set_failing, told] : failures) {
        SCOPED_TRACE(name);
        run healthy;
        healthy.training_day();
        healthy.training_day();

        run failing;
        set_failing(failing.disk, true);
        failing.training_day();
        EXPECT_EQ(failing.disk.text(file_name), start_file) << "the old file changed";
        EXPECT_GT(failing.disk.writes_tried, 0);
        set_failing(failing.disk, false);
        failing.training_day();

        // The path the presses took is the one intended, in both runs.
        const std::vector<std::string> day = {
            "training_control",   "training_control_2", "training_control_3", "training_control_2",
            "training_control_3", "training_control_2", "training_control_4", "training_control_5",
            "record_control",     "start_control"};
        std::vector<std::string> two_days = day;
        two_days.insert(two_days.end(), day.begin(), day.end());
        EXPECT_EQ(healthy.screens_seen, two_days);
        EXPECT_EQ(failing.screens_seen, healthy.screens_seen);

        EXPECT_EQ(failing.disk.text(file_name), healthy.disk.text(file_name));
        EXPECT_FALSE(failing.disk.has(memory_files::temporary_of(file_name)));
        // Told once, when the first set could not be saved, and nothing else
        // of the run differs.
        const sim::event_log& log = failing.session->platform().log;
        const std::vector<sim::json> messages = log.named("message");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0]["text"], told);
        const std::vector<sim::json> failed = log.named("save_failed");
        EXPECT_EQ(failed.size(), 5u) << "three sets, the day and the rating";
        std::vector<sim::json> rest;
        for (const sim::json& event : log.events())
            if (event["event"] != "message" && event["event"] != "save_failed") rest.push_back(event);
        EXPECT_EQ(rest, healthy.session->platform().log.events());
        EXPECT_EQ(healthy.session->platform().log.count("save_failed"), 0u);

        // The file is the two days' whole state: two more days in the history,
        // and every set of both days in the total.
        ini_file_store reader("data", std::make_unique<memory_files>(failing.disk));
        EXPECT_EQ(reader.read_number("save1", "Day", 0), 4);
        EXPECT_EQ(reader.read_text("Date", "3", "None"), "5/3/2026");
        EXPECT_NE(reader.read_number("Dailytotal", "3", 0), 0);
        EXPECT_EQ(reader.read_number("save1", "Total", 0),
                  40 + reader.read_number("Dailytotal", "2", 0) + reader.read_number("Dailytotal", "3", 0));
    }
}

}  // namespace
}  // namespace pelmora::reliability
