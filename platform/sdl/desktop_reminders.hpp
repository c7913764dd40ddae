#pragma once

// The desktop's reminders.
//
// Implements: the notification scheduler, with reminders kept in the data
//   folder (one per data string, all gone with a reset) and shown when due,
//   as an in-app banner and a desktop notification through libnotify, which
//   runs on a thread of its own; the next one still to come handed to the
//   user's session (session_reminders), on a thread of its own too, so that
//   `pelmora notify-due` shows it while the app is closed; told once, in the
//   log and a banner, when that cannot reach the user.
// Lacks: the action on the notifications the window itself shows (it is
//   open already).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/overlays.hpp"
#include "frame/services.hpp"
#include "platform/sdl/local_files.hpp"

namespace pelmora::desktop {

// The desktop's own notification of a reminder that came due.
class desktop_notifier {
public:
    virtual ~desktop_notifier() = default;
    // Returns at once, whatever the desktop does with it.
    virtual void notify(const reminder_entry& reminder) = 0;
};

// Runs a show that may be slow or never return (libnotify starts a session
// bus when there is none, and waits on D-Bus) on a thread of its own, so the
// frame loop never waits on it. Only the newest reminder waits for the
// thread. At quit the thread gets a moment to finish; one stuck in a call is
// left behind rather than holding the app open.
class background_notifier final : public desktop_notifier {
public:
    using show_function = std::function<void(const reminder_entry&)>;
    // Both run on the thread, finish once at its end.
    explicit background_notifier(show_function show, std::function<void()> finish = {},
                                 std::chrono::milliseconds grace_at_quit =
                                     std::chrono::milliseconds(200));
    ~background_notifier() override;
    background_notifier(const background_notifier&) = delete;
    background_notifier& operator=(const background_notifier&) = delete;

    void notify(const reminder_entry& reminder) override;

private:
    struct shared;  // with the thread, which may outlive this
    static void run(const std::shared_ptr<shared>& state);

    std::shared_ptr<shared> state_;
    std::chrono::milliseconds grace_;
    std::thread worker_;
};

// A desktop notification through libnotify, on a background_notifier.
std::unique_ptr<desktop_notifier> libnotify_notifier();

// Hands the user's session the next reminder still to come (nothing: none is
// left) and says what came of it: empty when a reminder will reach the user
// while the app is closed, else why not. Runs on a thread of its own.
using session_handover = std::function<std::string(std::optional<double> next_fire)>;
// The real one: session_reminders for the folder, and a look for a desktop
// notification service on the session bus.
session_handover session_handover_for(const std::filesystem::path& data_dir);

class desktop_reminders final : public notification_scheduler {
public:
    desktop_reminders(const std::filesystem::path& data_dir, overlays& shown,
                      std::unique_ptr<desktop_notifier> notifier = libnotify_notifier(),
                      session_handover handover = {});
    // Waits for the look at the start, if it still runs.
    ~desktop_reminders() override;
    desktop_reminders(const desktop_reminders&) = delete;
    desktop_reminders& operator=(const desktop_reminders&) = delete;

    void schedule(double fire_time, std::string_view title, std::string_view body,
                  std::string_view data) override;
    // Every reminder still to come goes, as after a reset.
    void cancel_all();
    // Looks for the reminders that came due while the app was closed on a
    // thread of its own: those that piled up can make a long file, and the
    // start never waits on it. Without a thread to be had, looks here.
    void look_at_start(double now);
    // True until what the look at the start found has been shown.
    bool looking() const { return start_look_.valid(); }
    // Removes every reminder due at now and shows the one that fired last,
    // once as a banner and once on the desktop: those that piled up while
    // the app was closed all said it is time to train, and only the newest
    // is still news. Returns how many were due. While the look at the start
    // runs it does nothing and returns 0; once that look is done, it shows
    // what that look found.
    std::size_t show_due(double now);

    // Every handover asked for so far has been made; for the tests.
    bool handed_over() const;

private:
    struct handover_thread;
    void hand_over();
    void tell_handover_trouble();

    struct look {
        due_reminders due;
        std::string trouble;
    };
    look look_at(double now);
    std::size_t show(const look& found);

    reminder_file file_;
    std::mutex file_mutex_;  // held by the look at the start while it runs
    overlays& shown_;
    std::unique_ptr<desktop_notifier> notifier_;
    std::string logged_trouble_;
    std::shared_ptr<handover_thread> handover_;
    bool told_handover_trouble_ = false;
    std::future<look> start_look_;  // last: waited for before the rest goes
};

}  // namespace pelmora::desktop
