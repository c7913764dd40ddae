// The app on the desktop's own services, as a user meets them: sharing the
// record through the consent overlay to the outbox and the message, and the
// reminders that training days and a reset leave in the data folder.

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "platform/sdl/desktop_services.hpp"
#include "platform/sdl/overlays.hpp"
#include "platform/sdl/session_reminders.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::desktop {
namespace {

struct fixed_measure : text_measure {
    double line_width(int, std::string_view line) override { return 10.0 * line.size(); }
    double line_height(int) override { return 20; }
};

class DesktopApp : public ::testing::Test {
protected:
    ~DesktopApp() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    void launch(std::string_view save_file = {}) {
        if (!save_file.empty()) std::ofstream(dir / "savedata.ini") << save_file;
        pelmora.launch();
    }
    static std::filesystem::path fresh_folder() {
        const auto made = std::filesystem::temp_directory_path() /
                          ("pelmora_desktop_app_" +
                           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(made);
        std::filesystem::create_directories(made);
        return made;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) pelmora.run_frame();
    }
    // A press once the screen is armed, handed out in the frame that follows.
    void press(double x, double y) {
        frames(15);
        pelmora.press(x, y);
        frames(1);
    }
    void press_overlay(const area& a) { platform.shown.press(a.x + a.w / 2, a.y + a.h / 2); }
    std::vector<std::string> lines_of(std::string_view file) {
        std::vector<std::string> lines;
        std::ifstream in(dir / file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> outbox() { return lines_of("outbox.jsonl"); }
    bool shows(std::string_view text) {
        fixed_measure measure;
        for (const scene_op& op : draw_overlays(platform.shown, measure))
            if (const auto* label = std::get_if<label_op>(&op); label && label->text == text)
                return true;
        return false;
    }

    // The reminders handed to a session of the test's own, whose systemctl
    // only answers.
    session_handover handover() {
        return [this](std::optional<double> next) {
            session_reminders session(places, [](const std::vector<std::string>&) { return 0; });
            return next ? session.arm(*next).trouble : session.disarm().trouble;
        };
    }

    std::filesystem::path dir = fresh_folder();
    session_places places{dir / "config", dir / "share", "/usr/bin/pelmora", dir};
    ini_file_store store{dir};
    desktop_platform platform{dir, store, handover()};
    app pelmora{platform.platform()};
};

class DesktopSharing : public DesktopApp {
protected:
    DesktopSharing() {
        launch();
        press(320, 780);  // Record
        frames(1);
    }
};

TEST_F(DesktopSharing, AShareAfterADeniedLoginAsksAgainAndPostsOnceAllowed) {
    ASSERT_EQ(pelmora.frame().current_room(), room::room_record);
    press(320, 750);  // Share
    frames(1);
    ASSERT_TRUE(platform.shown.consent_open());
    press_overlay(overlays::cancel_button());  // Deny
    frames(30);
    EXPECT_TRUE(outbox().empty());

    press(320, 750);  // Share again
    frames(1);
    ASSERT_TRUE(platform.shown.consent_open()) << "the second share asks for the login again";
    frames(60);
    press_overlay(overlays::ok_button());  // Allow
    frames(61);

    const std::vector<std::string> posts = outbox();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find("I have done a total of 0 reps"), std::string::npos) << posts[0];
    EXPECT_TRUE(shows("Your Record Have Been Posted To Facebook!"));
}

class DesktopTrainingDays : public DesktopApp {
protected:
    DesktopTrainingDays() { launch("[save1]\nFirsttime=0\nProgress=111\n"); }

    void train_a_day() {
        press(320, 640);  // Training
        frames(1);
        press(320, 750);  // Start today
        for (int set = 1; set <= 2; ++set) {
            press(320, 850);  // Done
            press(320, 850);  // Continue on the rest countdown
        }
        press(320, 850);  // Done on set 3: the day is recorded
        press(320, 750);  // Just right
        press(320, 850);  // Continue to the record
        frames(1);
        press(320, 850);  // Continue to the main menu
        frames(1);
    }
    std::size_t reminders_kept() {
        std::size_t kept = 0;
        for (const std::string& line : lines_of("reminders.jsonl"))
            kept += line.find("Time to Workout!") != std::string::npos;
        return kept;
    }
};

TEST_F(DesktopTrainingDays, TwoTrainingDaysLeaveOneReminderAndAResetNone) {
    train_a_day();
    ASSERT_EQ(reminders_kept(), 1u);
    // Both days may fall in one second of the clock, so the first day's
    // reminder is told apart by a body of its own.
    std::vector<std::string> first = lines_of("reminders.jsonl");
    ASSERT_EQ(first.size(), 1u);
    const std::string body = "\"body\":\"";
    const std::size_t from = first[0].find(body);
    ASSERT_NE(from, std::string::npos) << first[0];
    const std::size_t to = first[0].find('"', from + body.size());
    ASSERT_NE(to, std::string::npos) << first[0];
    first[0].replace(from + body.size(), to - from - body.size(), "The first day's reminder.");
    std::ofstream(dir / "reminders.jsonl", std::ios::trunc) << first[0] << "\n";

    train_a_day();
    EXPECT_EQ(pelmora.frame().current_room(), room::room_start);
    EXPECT_EQ(reminders_kept(), 1u) << "the second day's reminder replaces the first's";
    for (const std::string& line : lines_of("reminders.jsonl"))
        EXPECT_EQ(line.find("The first day's reminder."), std::string::npos) << line;

    press(320, 850);  // Settings
    frames(1);
    press(320, 750);  // Reset everything
    press(320, 750);  // Reset everything, confirmed
    frames(1);
    EXPECT_FALSE(std::filesystem::exists(dir / "savedata.ini"));
    EXPECT_EQ(reminders_kept(), 0u);
}

// The day's reminder reaches the user's session as a timer at its moment,
// and a reset takes the timer back with the reminder.
TEST_F(DesktopTrainingDays, ADaysReminderBecomesATimerAndAResetTakesItBack) {
    const session_reminders session(places);
    train_a_day();
    while (!platform.reminders.handed_over()) std::this_thread::yield();
    const std::vector<std::string> kept = lines_of("reminders.jsonl");
    ASSERT_EQ(kept.size(), 1u);
    const double fire = nlohmann::json::parse(kept[0]).at("fire").get<double>();
    EXPECT_NEAR(fire, platform.clock.now() + 2, 0.01);
    std::ifstream timer(session.timer_file());
    std::string line, on_calendar;
    while (std::getline(timer, line))
        if (line.rfind("OnCalendar=", 0) == 0) on_calendar = line.substr(11);
    EXPECT_EQ(on_calendar, on_calendar_text(fire));
    EXPECT_TRUE(std::filesystem::exists(session.service_file()));

    press(320, 850);  // Settings
    frames(1);
    press(320, 750);  // Reset everything
    press(320, 750);  // Reset everything, confirmed
    frames(1);
    while (!platform.reminders.handed_over()) std::this_thread::yield();
    for (const auto& file : {session.timer_file(), session.service_file(), session.sweep_file()})
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

}  // namespace
}  // namespace pelmora::desktop
