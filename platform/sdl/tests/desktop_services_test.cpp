#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "frame/shell_texts.hpp"
#include "platform/sdl/desktop_services.hpp"

namespace pelmora::desktop {
namespace {

void press_centre(overlays& o, const area& a) { o.press(a.x + a.w / 2, a.y + a.h / 2); }

std::filesystem::path fresh_folder(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(LocalSocial, ConsentSetsTheLoginStatus) {
    const auto dir = fresh_folder("pelmora_social_status");
    for (bool allow : {true, false}) {
        overlays shown;
        local_social social(dir, shown);
        EXPECT_EQ(social.login_status(), login_status::idle);
        social.request_login({"publish_stream"});
        social.request_login({"publish_stream"});  // asked again while open: one overlay
        EXPECT_TRUE(shown.consent_open());
        EXPECT_EQ(social.login_status(), login_status::idle);
        press_centre(shown, allow ? overlays::ok_button() : overlays::cancel_button());
        EXPECT_FALSE(shown.modal_open());
        EXPECT_EQ(social.login_status(), allow ? login_status::authorised : login_status::denied);
        // Asked again, the login is undecided until the new answer.
        social.request_login({"publish_stream"});
        EXPECT_EQ(social.login_status(), login_status::idle);
        press_centre(shown, allow ? overlays::cancel_button() : overlays::ok_button());
        EXPECT_EQ(social.login_status(), allow ? login_status::denied : login_status::authorised);
    }
}

TEST(LocalSocial, APostSucceedsOnceWrittenToTheOutbox) {
    const auto dir = fresh_folder("pelmora_social_post");
    overlays shown;
    local_social social(dir, shown);
    const int id = social.send_request("me/feed", "POST", {{"message", "hello"}});
    EXPECT_EQ(social.post_result(id), post_outcome::succeeded);
    std::ifstream in(dir / "outbox.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, R"({"path":"me/feed","method":"POST","fields":{"message":"hello"}})");
    EXPECT_EQ(social.post_result(id + 100), post_outcome::failed);

    local_social nowhere(dir / "no" / "such" / "folder", shown);
    EXPECT_EQ(nowhere.post_result(nowhere.send_request("me/feed", "POST", {})),
              post_outcome::failed);
}

struct counting_notifier final : desktop_notifier {
    void notify(const reminder_entry& reminder) override { shown.push_back(reminder.body); }
    std::vector<std::string> shown;
};

// What the look at the start found, once it is done.
std::size_t shown_at_start(desktop_reminders& reminders, double now) {
    reminders.look_at_start(now);
    std::size_t due = 0;
    while (reminders.looking()) {
        due = reminders.show_due(now);
        std::this_thread::yield();
    }
    return due;
}

// Reminders that came due while the app was closed show as one: the newest,
// once in the app and once on the desktop.
TEST(DesktopReminders, RemindersThatPiledUpShowAsOne) {
    const auto dir = fresh_folder("pelmora_reminders_piled_up");
    {
        // As an app that kept every reminder left the file.
        std::ofstream out(dir / "reminders.jsonl", std::ios::binary);
        const auto line = [&out](double fire, const std::string& body) {
            out << nlohmann::json{{"fire", fire}, {"title", "Time to Workout!"}, {"body", body},
                                  {"data", "daily_reward"}}
                       .dump()
                << '\n';
        };
        for (int day = 0; day < 1000; ++day) line(46000.0 + day, "day " + std::to_string(day));
        line(50000, "still to come");
    }

    overlays shown;
    auto notifier = std::make_unique<counting_notifier>();
    const counting_notifier& desktop = *notifier;
    desktop_reminders reminders(dir, shown, std::move(notifier));
    EXPECT_EQ(shown_at_start(reminders, 47500), 1000u);
    EXPECT_EQ(desktop.shown, std::vector<std::string>{"day 999"});
    EXPECT_TRUE(shown.press(320, 60));  // one banner, pressed away
    EXPECT_FALSE(shown.press(320, 60));

    EXPECT_EQ(reminders.show_due(47500), 0u);
    EXPECT_EQ(desktop.shown.size(), 1u);
    EXPECT_EQ(reminders.show_due(50000), 1u);
    EXPECT_EQ(desktop.shown.back(), "still to come");
}

// A day finished while the look at the start still runs over a long file:
// its reminder is kept, and the look removes only what was due.
TEST(DesktopReminders, AReminderScheduledWhileTheStartLooksIsKept) {
    const auto dir = fresh_folder("pelmora_reminders_during_look");
    {
        std::ofstream out(dir / "reminders.jsonl", std::ios::binary);
        for (int i = 0; i < 50000; ++i)
            out << R"({"fire":46000,"title":"Time to Workout!","body":"old","data":"daily_reward"})"
                << '\n';
    }
    overlays shown;
    desktop_reminders reminders(dir, shown, std::make_unique<counting_notifier>());
    reminders.look_at_start(47500);
    reminders.schedule(47502, "Time to Workout!", "scheduled meanwhile", "daily_reward");
    while (reminders.looking()) {
        reminders.show_due(47500);
        std::this_thread::yield();
    }
    EXPECT_EQ(reminders.show_due(47503), 1u);
    EXPECT_EQ(reminders.show_due(47503), 0u);
    EXPECT_EQ(std::filesystem::file_size(dir / "reminders.jsonl"), 0u);
}

// When the session cannot take the reminder the user is told once, in a
// banner, that reminders show only while the app is open; a reset's
// handover says nothing.
TEST(DesktopReminders, AReminderTheSessionCannotTakeIsToldOnce) {
    const auto dir = fresh_folder("pelmora_reminders_not_handed_over");
    overlays shown;
    std::vector<std::optional<double>> handed;
    desktop_reminders reminders(dir, shown, std::make_unique<counting_notifier>(),
                                [&handed](std::optional<double> next) {
                                    handed.push_back(next);
                                    return next ? std::string("no D-Bus session bus")
                                                : std::string();
                                });
    const auto settle = [&reminders] {
        while (!reminders.handed_over()) std::this_thread::yield();
        reminders.show_due(47000);
    };
    reminders.schedule(47002, "Time to Workout!", "one", "daily_reward");
    settle();
    // The toast on show, which the window draws (its drawing is the overlays' tests').
    const auto told = [&shown] {
        return shown.toast() && shown.toast()->body == text_of(shell_text::reminders_only_while_open);
    };
    EXPECT_TRUE(told());
    EXPECT_TRUE(shown.press(320, 60));
    reminders.schedule(47004, "Time to Workout!", "two", "daily_reward");
    settle();
    EXPECT_FALSE(told()) << "told once a run";
    reminders.cancel_all();
    settle();
    EXPECT_EQ(handed, (std::vector<std::optional<double>>{47002.0, 47004.0, std::nullopt}));
}

// Each start tells the session again of the reminder still to come, so a
// unit removed while the app was closed is put back.
TEST(DesktopReminders, TheStartHandsTheSessionTheReminderToCome) {
    const auto dir = fresh_folder("pelmora_reminders_start_handover");
    std::ofstream(dir / "reminders.jsonl")
        << R"({"fire":47010,"title":"Time to Workout!","body":"b","data":"daily_reward"})" << '\n';
    overlays shown;
    std::vector<std::optional<double>> handed;
    desktop_reminders reminders(dir, shown, std::make_unique<counting_notifier>(),
                                [&handed](std::optional<double> next) {
                                    handed.push_back(next);
                                    return std::string();
                                });
    EXPECT_EQ(shown_at_start(reminders, 47000), 0u);
    while (!reminders.handed_over()) std::this_thread::yield();
    EXPECT_EQ(handed, (std::vector<std::optional<double>>{47010.0}));
}

// A show that blocks, as libnotify does while a session bus starts or when
// D-Bus does not answer, until the test releases it.
struct blocked_show {
    std::shared_future<void> release;
    std::shared_ptr<std::mutex> guard = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> shown = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::promise<void>> first_started = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::promise<void>> finished = std::make_shared<std::promise<void>>();

    std::size_t count() const {
        const std::lock_guard lock(*guard);
        return shown->size();
    }
};

std::unique_ptr<background_notifier> blocking_notifier(const blocked_show& show) {
    return std::make_unique<background_notifier>(
        [show](const reminder_entry& r) {
            {
                const std::lock_guard lock(*show.guard);
                show.shown->push_back(r.body);
                if (show.shown->size() == 1) show.first_started->set_value();
            }
            show.release.wait();
        },
        [show] { show.finished->set_value(); }, std::chrono::milliseconds(50));
}

// Runs a step on a thread of its own: a step that waits on the blocked show
// ends the test with a message instead of hanging it.
void must_return(const std::function<void()>& step, const char* what) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    std::thread([step, done] {
        step();
        done->set_value();
    }).detach();
    if (returned.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return;
    std::fprintf(stderr, "%s waited on the blocked desktop\n", what);
    std::abort();
}

TEST(BackgroundNotifier, NotifyingNeverWaitsOnTheDesktop) {
    std::promise<void> release;
    blocked_show show{release.get_future().share()};
    std::future<void> first_started = show.first_started->get_future();
    std::future<void> finished = show.finished->get_future();
    auto notifier = blocking_notifier(show);
    must_return([&] { notifier->notify({1, "t", "first", "d"}); }, "notify");
    must_return([&] { first_started.wait(); }, "the thread");
    must_return(
        [&] {
            notifier->notify({2, "t", "second", "d"});
            notifier->notify({3, "t", "third", "d"});
        },
        "notify while the desktop is busy");
    release.set_value();
    must_return([&] { while (show.count() < 2) std::this_thread::yield(); }, "the thread");
    notifier.reset();  // idle: the thread ends and is joined
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    // The second never showed: the third came before the desktop was free.
    EXPECT_EQ(*show.shown, (std::vector<std::string>{"first", "third"}));
}

TEST(BackgroundNotifier, QuittingDoesNotWaitOnAStuckDesktop) {
    std::promise<void> release;
    blocked_show show{release.get_future().share()};
    std::future<void> first_started = show.first_started->get_future();
    std::future<void> finished = show.finished->get_future();
    auto notifier = blocking_notifier(show);
    notifier->notify({1, "t", "stuck", "d"});
    must_return([&] { first_started.wait(); }, "the thread");
    must_return([&] { notifier.reset(); }, "quitting");
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Once the call returns, the thread left behind ends by itself.
    release.set_value();
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

// Waits for a condition the sound's thread brings about, for at most 10 s.
template <class condition>
bool comes_true(condition holds) {
    for (int i = 0; i < 1000 && !holds(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return holds();
}

TEST(Click, TheDeviceOpensAtOnceClosesWhenQuietAndOpensAgainForTheNextClick) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl_sound sound;
    ASSERT_TRUE(comes_true([&] { return sound.device_open(); }));
    sound.play_click();
    EXPECT_TRUE(comes_true([&] { return sound.clicks_played() == 1; }));
    // No sound for the quiet spell, two seconds from the last one: the device
    // is closed, and not before. A cue does not count as a click.
    const auto last_sound = std::chrono::steady_clock::now();
    sound.play_cue(rest_cue::last_seconds);
    EXPECT_TRUE(comes_true([&] { return !sound.device_open(); }));
    const auto quiet_for = std::chrono::steady_clock::now() - last_sound;
    EXPECT_GE(quiet_for, std::chrono::seconds(2));
    // (Seconds to spare for a loaded machine; the spell of old was ten.)
    EXPECT_LT(quiet_for, std::chrono::seconds(6));
    EXPECT_EQ(sound.clicks_played(), 1);
    sound.play_click();
    EXPECT_TRUE(comes_true([&] { return sound.clicks_played() == 2; }));
    EXPECT_TRUE(sound.device_open());
    EXPECT_FALSE(sound.mute());
}

// SDL_mixer plays the app's own samples at the rate the device runs at, the
// very samples any other shell is handed for that rate.
TEST(Click, TheDeviceIsHandedTheAppsSamplesAtItsRate) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl_sound sound(std::chrono::milliseconds(300));
    ASSERT_TRUE(comes_true([&] { return sound.device_open(); }));
    const int rate = sound.device_rate();
    EXPECT_GE(rate, lowest_sample_rate);
    for (const sound_entry& entry : sound_catalogue()) {
        const std::vector<std::int16_t> handed = sound.handed(entry.id);
        EXPECT_FALSE(handed.empty()) << entry.name;
        EXPECT_EQ(handed, render_sound(entry.id, rate)) << entry.name;
    }
}

TEST(Click, WithoutASoundDeviceTheAppRunsMute) {
    SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    sdl_sound sound(std::chrono::milliseconds(300));
    ASSERT_TRUE(comes_true([&] { return sound.mute(); }));
    sound.play_click();
    sound.play_cue(rest_cue::rest_over);
    EXPECT_FALSE(sound.device_open());
    EXPECT_EQ(sound.clicks_played(), 0);
}

}  // namespace
}  // namespace pelmora::desktop
