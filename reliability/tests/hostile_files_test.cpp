// Hand-edited and damaged save files, each in place before the app starts.
// The app must come up, take the user through the workout overview, the
// record room and the settings room, use the default wherever a stored value
// cannot be used, and write a file that it reads back to the same state.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "storage/ini_file_store.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora::reliability {
namespace {

struct hostile_file {
    const char* name;
    std::string text;
    // What the overview reads, where the file leaves no doubt; NaN: anything.
    double progress = NAN;
    double total = NAN;
    double day = NAN;
};

std::vector<hostile_file> hostile_files() {
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
    std::string huge = "[save1]\nFirsttime=0\nProgress=212\nTotal=30\n[Date]\n";
    huge.reserve(50u << 20);
    for (long i = 0; huge.size() < (50u << 20); ++i) huge += "x" + std::to_string(i) + "=1/1/2020\n";
    const std::string first = "[save1]\nFirsttime=0\n";
    return {
        // No Firsttime: the first-run question is asked and answered 25.
        {"empty", "", 113, 0, 0},
        {"binary junk", junk},
        {"fifty megabytes", huge, 212, 30, 0},
        {"key without a section", "Progress=213\n" + first, 111},
        {"sections twice", first + "Progress=213\n[Date]\n0=1/1/2020\n[save1]\nProgress=312\n", 312},
        {"quoted values", first + "Progress=\"213\"\nTotal=\" 40 \"\n", 213},
        {"progress 0", first + "Progress=0\n"},
        {"progress 999", first + "Progress=999\n"},
        {"progress -5", first + "Progress=-5\n"},
        {"progress 112.5", first + "Progress=112.5\n"},
        {"progress NaN", first + "Progress=NaN\n", 111},
        {"progress abc", first + "Progress=abc\n", 111},
        {"day -3", first + "Day=-3\n"},
        {"day 1e300", first + "Day=1e300\n"},
        {"day 2.5", first + "Day=2.5\n"},
        {"total huge", first + "Total=1e308\n"},
        {"next workout NaN", first + "Nextworkout=NaN\n"},
        {"next workout far future", first + "Nextworkout=1e12\n"},
        {"next workout far past", first + "Nextworkout=-1e12\n"},
        {"history with gaps", first + "Day=5\n[Date]\n0=1/1/2020\n3=4/1/2020\n[Dailytotal]\n0=10\n4=9\n"},
        {"history leading zeros", first + "Day=3\n[Date]\n00=1/1/2020\n01=2/1/2020\n002=3/1/2020\n"},
        {"history negative keys", first + "Day=2\n[Date]\n-1=1/1/2020\n-2=x\n[Dailytotal]\n-1=50\n"},
    };
}

std::string screen(sim::test_app& app) {
    std::string found;
    int screens = 0;
    for (const std::string& kind : app.live_kinds()) {
        if (kind == "ad_control" || kind.rfind("Facebook_Init", 0) == 0) continue;
        ++screens;
        found = kind;
    }
    return screens == 1 ? found : std::to_string(screens) + " screens";
}

void armed_press(sim::test_app& app, double x, double y) {
    app.frames(15);
    app.press(x, y);
    app.frames(1);
}

// Into the room from the main menu and out again by the room's own band.
void visit(sim::test_app& app, double x, double y, const char* first_screen, double exit_y) {
    armed_press(app, x, y);
    EXPECT_EQ(screen(app), first_screen);
    app.frames(20);
    app.press(320, exit_y);
    app.frames(1);
    EXPECT_EQ(screen(app), "start_control");
}

// The overview's reading of the file, after the first-run question if asked.
void open_overview(sim::test_app& app) {
    armed_press(app, 320, 640);
    app.frames(2);
    if (app.platform().dialog.question_open()) {
        app.platform().dialog.answer(25);
        app.frames(2);
    }
    EXPECT_EQ(screen(app), "training_control");
}

TEST(HostileSaveFiles, AppRunsOnAndItsNextWriteReadsBackTheSameState) {
    for (const hostile_file& file : hostile_files()) {
        SCOPED_TRACE(file.name);
        sim::test_app app({.launch = false});
        app.write_save_file(file.text);
        app.start();
        app.frames(1);
        ASSERT_EQ(screen(app), "start_control");
        EXPECT_TRUE(std::isfinite(app.values().nextworkout));

        open_overview(app);
        const globals read = app.values();
        if (!std::isnan(file.progress)) {
            EXPECT_EQ(read.progress, file.progress);
        }
        if (!std::isnan(file.total)) {
            EXPECT_EQ(read.total, file.total);
        }
        if (!std::isnan(file.day)) {
            EXPECT_EQ(read.daysfollowed, file.day);
        }
        EXPECT_TRUE(std::isfinite(read.progress) && std::isfinite(read.total) &&
                    std::isfinite(read.daysfollowed));

        // The next write: one finished set, which reads Total and writes it.
        app.press(320, 750);
        EXPECT_EQ(screen(app), "training_control_2");
        const int reps = app.values().display;
        armed_press(app, 320, 850);
        EXPECT_EQ(screen(app), "training_control_3");
        app.session().app().frame().go_to_room(room::room_start);
        app.frames(1);

        visit(app, 320, 780, "record_control", 850);
        visit(app, 320, 850, "setting_control", 850);

        // A relaunch on the file that run left reads what the run had.
        const std::string written = app.save_file_text();
        sim::test_app again({.launch = false});
        again.write_save_file(written);
        again.start();
        again.frames(1);
        open_overview(again);
        EXPECT_EQ(again.values().total, read.total + reps);
        EXPECT_EQ(again.values().daysfollowed, read.daysfollowed);
        EXPECT_EQ(again.values().progress, read.progress);
        EXPECT_EQ(again.save_file_text(), written) << "the relaunch changed the file by reading";
    }
}

}  // namespace
}  // namespace pelmora::reliability
