/*
 * Keeps reminders in a file, shows those that come due, and tells the desktop session when the
 * next one fires. schedule and cancel_all change the file under file_mutex_ and then ask for a
 * handover; show_due takes out what is due, and show raises the banner, passes the reminder to the
 * notifier and asks for a handover again. Notifications and handovers run on worker threads, each
 * fed through a single pending slot guarded by a mutex. A worker shares ownership of its state, so
 * a destructor can stop waiting after a set time and detach it.
 */
#include "platform/sdl/desktop_reminders.hpp"

#include <SDL.h>
#include <libnotify/notify.h>

#include <condition_variable>
#include <optional>
#include <system_error>

#include "frame/shell_texts.hpp"

#include "platform/sdl/session_reminders.hpp"
#include "platform/sdl/window_activation.hpp"

namespace pelmora::desktop {

// The mutex guards pending, stop and finished. show and finish are set before the thread starts
// and not changed afterwards, so the worker calls them without the lock.
struct background_notifier::shared {
    show_function show;
    std::function<void()> finish;
    std::mutex mutex;
    std::condition_variable wake, done;
    std::optional<reminder_entry> pending;
    bool stop = false;
    bool finished = false;
};

background_notifier::background_notifier(show_function show, std::function<void()> finish,
                                         std::chrono::milliseconds grace_at_quit)
    : state_(std::make_shared<shared>()), grace_(grace_at_quit) {
    state_->show = std::move(show);
    state_->finish = std::move(finish);
}

background_notifier::~background_notifier() {
    if (!worker_.joinable()) return;
    // stop is set under the lock; otherwise the worker could test its condition, miss the change
    // and the wake-up, and sleep on. wait_for gives the lock up while waiting, which lets the
    // worker finish.
    std::unique_lock lock(state_->mutex);
    state_->stop = true;
    state_->wake.notify_all();
    const bool finished = state_->done.wait_for(lock, grace_, [&] { return state_->finished; });
    lock.unlock();
    if (finished)
        worker_.join();
    else
        worker_.detach();  // it holds its own share of the state
}

// A reminder still waiting in the slot is replaced by the newer one. worker_ is used outside the
// mutex, so calls to this method and the destructor must not overlap.
void background_notifier::notify(const reminder_entry& reminder) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->pending = reminder;
    }
    state_->wake.notify_all();
    // Started at the first reminder, so a run without one starts no thread.
    if (worker_.joinable()) return;
    try {
        worker_ = std::thread(run, state_);
    } catch (const std::system_error&) {
        // No thread to be had: the banner alone tells of the reminder.
        const std::lock_guard lock(state_->mutex);
        // worker_ stays unjoinable here, so the next reminder tries to start a thread again.
        state_->pending.reset();
    }
}

// The std::thread stores its own copy of the pointer, and the reference here is to that copy, so
// the state lives on after a detach.
void background_notifier::run(const std::shared_ptr<shared>& state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->stop || state->pending; });
        // stop wins over pending: a reminder still in the slot at quit is dropped, unlike a
        // pending handover in handover_thread::run.
        if (state->stop) break;
        const reminder_entry reminder = std::move(*state->pending);
        // Moving the value out leaves the optional engaged; without the reset the loop would show
        // a moved-from reminder again.
        state->pending.reset();
        // show may be slow, so it runs unlocked and notify can fill the slot meanwhile.
        lock.unlock();
        state->show(reminder);
        lock.lock();
    }
    lock.unlock();
    // Runs before finished is set, so the destructor's grace time covers the clean-up as well.
    if (state->finish) state->finish();
    lock.lock();
    state->finished = true;
    state->done.notify_all();
}

std::unique_ptr<desktop_notifier> libnotify_notifier() {
    // Both calls run on the notifier's thread, which alone touches libnotify.
    auto ready = std::make_shared<bool>(false);
    return std::make_unique<background_notifier>(
        [ready](const reminder_entry& reminder) {
            // Initialised at the first reminder and tried again at later ones until it succeeds.
            // The flag is shared with the second lambda, which must call notify_uninit only after
            // a successful start.
            if (!*ready) *ready = notify_init("Pelmora");
            if (!*ready) return;
            NotifyNotification* note = notify_notification_new(
                reminder.title.c_str(), reminder.body.c_str(), nullptr);
            GError* error = nullptr;
            // Without a notification service this fails; the banner still shows.
            if (!notify_notification_show(note, &error) && error) g_error_free(error);
            g_object_unref(G_OBJECT(note));
        },
        [ready] {
            if (*ready) notify_uninit();
        });
}

namespace {

// Why no desktop notification service would show notify-due's notification;
// empty when one owns its name on the session bus or the bus can start one.
std::string notification_service_missing() {
    // Checked before g_bus_get_sync, which may try to launch a bus by itself when no address is
    // set.
    if (!session_bus_named()) return "no D-Bus session bus";
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::string why = "no D-Bus session bus";
        if (error) {
            why += std::string(" (") + error->message + ")";
            g_error_free(error);
        }
        return why;
    }
    // Gives null on an error or after 5000 ms, so the two questions below can take about ten
    // seconds together. The call takes over the floating arguments; a non-null reply belongs to
    // the caller, who must unref it.
    const auto ask = [bus](const char* method, GVariant* arguments) {
        return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", method, arguments, nullptr,
                                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    };
    constexpr const char* service = "org.freedesktop.Notifications";
    bool found = false;
    if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", service))) {
        gboolean has_owner = FALSE;
        g_variant_get(owned, "(b)", &has_owner);
        found = has_owner;
        g_variant_unref(owned);
    }
    if (!found) {
        if (GVariant* names = ask("ListActivatableNames", nullptr)) {
            GVariantIter* each = nullptr;
            const gchar* name = nullptr;
            // The "&s" format below borrows each string from names, so names must be released
            // after the comparisons.
            g_variant_get(names, "(as)", &each);
            while (!found && g_variant_iter_next(each, "&s", &name)) found = g_strcmp0(name, service) == 0;
            g_variant_iter_free(each);
            g_variant_unref(names);
        }
    }
    // The session bus connection is shared within the process; this gives back only the reference
    // taken here.
    g_object_unref(bus);
    return found ? std::string() : "no desktop notification service on the session bus";
}

}  // namespace

// The returned string is empty when there is nothing to tell the user; otherwise it is the reason
// that tell_handover_trouble logs. No fire time means there is nothing left to wait for, so the
// session is disarmed.
session_handover session_handover_for(const std::filesystem::path& data_dir) {
    return [data_dir](std::optional<double> next_fire) -> std::string {
        const std::optional<session_places> places = session_places_here(data_dir);
        if (!places) return "no home folder to keep the reminders' units in";
        session_reminders session(*places);
        if (!next_fire) {
            // A reset: what could not be taken back is the log's to say.
            const session_outcome outcome = session.disarm();
            if (!outcome.trouble.empty()) SDL_Log("pelmora: %s", outcome.trouble.c_str());
            return {};
        }
        const session_outcome outcome = session.arm(*next_fire);
        if (outcome.route == session_route::none) return outcome.trouble;
        if (outcome.route == session_route::autostart_entry)
            SDL_Log("pelmora: %s; a reminder that comes due while Pelmora is closed shows at the "
                    "next login",
                    outcome.trouble.c_str());
        // Even an armed session needs a service that can display the notification, so its absence
        // is reported as trouble.
        return notification_service_missing();
    };
}

// Runs the newest handover asked for; one still asked for at quit is made
// first, for a little while, as it is what keeps the reminder.
struct desktop_reminders::handover_thread {
    session_handover handover;
    std::filesystem::path data_dir;
    std::mutex mutex;
    std::condition_variable wake, done;
    // pending means a handover is asked for, busy that one is being made. Three requests during a
    // running handover set pending once and lead to one further run, which reads the file afresh.
    bool pending = false, busy = false, stop = false, finished = false;
    std::optional<std::string> outcome;  // the last one's, until it is read
    std::thread worker;

    static void run(const std::shared_ptr<handover_thread>& self) {
        std::unique_lock lock(self->mutex);
        for (;;) {
            self->wake.wait(lock, [&] { return self->stop || self->pending; });
            // Tests pending, not stop: when both are set, the handover is made first and the next
            // pass leaves the loop.
            if (!self->pending) break;
            // Both flags change under one lock, so handed_over cannot see a gap between the
            // request and the work.
            self->pending = false;
            self->busy = true;
            lock.unlock();
            // A reader of its own: the app's rewrites replace the file
            // whole, so this one reads either version.
            reminder_file file(self->data_dir);
            std::string said = self->handover(file.next_fire());
            lock.lock();
            self->busy = false;
            self->outcome = std::move(said);
            self->done.notify_all();
        }
        self->finished = true;
        self->done.notify_all();
    }
};

// Without a handover function handover_ stays null, and the methods that use it treat that as
// nothing to do.
desktop_reminders::desktop_reminders(const std::filesystem::path& data_dir, overlays& shown,
                                     std::unique_ptr<desktop_notifier> notifier,
                                     session_handover handover)
    : file_(data_dir), shown_(shown), notifier_(std::move(notifier)) {
    if (!handover) return;
    handover_ = std::make_shared<handover_thread>();
    handover_->handover = std::move(handover);
    handover_->data_dir = data_dir;
}

desktop_reminders::~desktop_reminders() {
    // The look started by look_at_start uses this object's file and mutex, so it must end before
    // they are destroyed.
    if (start_look_.valid()) start_look_.wait();
    if (!handover_ || !handover_->worker.joinable()) return;
    std::unique_lock lock(handover_->mutex);
    handover_->stop = true;
    handover_->wake.notify_all();
    const bool finished = handover_->done.wait_for(lock, std::chrono::seconds(5),
                                                   [&] { return handover_->finished; });
    lock.unlock();
    if (finished)
        handover_->worker.join();
    else
        handover_->worker.detach();  // it holds its own share of the state
}

// Sets a flag and returns without waiting for the handover. The file must already hold the change,
// as the worker reads the next fire time from there.
void desktop_reminders::hand_over() {
    if (!handover_) return;
    {
        const std::lock_guard lock(handover_->mutex);
        handover_->pending = true;
    }
    handover_->wake.notify_all();
    if (handover_->worker.joinable()) return;
    try {
        handover_->worker = std::thread(handover_thread::run, handover_);
    } catch (const std::system_error&) {
        const std::lock_guard lock(handover_->mutex);
        // Cleared so that handed_over does not stay false for good; the outcome set next reaches
        // the user through tell_handover_trouble.
        handover_->pending = false;
        handover_->outcome = "no thread to hand the reminder to the session on";
    }
}

// True means that no handover is waiting or running, not that the last one succeeded.
bool desktop_reminders::handed_over() const {
    if (!handover_) return true;
    const std::lock_guard lock(handover_->mutex);
    return !handover_->pending && !handover_->busy;
}

void desktop_reminders::tell_handover_trouble() {
    if (!handover_ || told_handover_trouble_) return;
    std::optional<std::string> outcome;
    {
        const std::lock_guard lock(handover_->mutex);
        // Takes the outcome out, so it is handled once; an empty one, meaning success, is dropped
        // below without using up the single message.
        outcome.swap(handover_->outcome);
    }
    if (!outcome || outcome->empty()) return;
    // Said once a run: the next day's handover would only say it again.
    told_handover_trouble_ = true;
    const std::string_view told = text_of(shell_text::reminders_only_while_open);
    // A string_view need not end in a null character, hence the explicit length.
    SDL_Log("pelmora: %s; %.*s", outcome->c_str(), static_cast<int>(told.size()), told.data());
    shown_.show_reminder(text_of(shell_text::app_name), told);
}

// A reminder that could not be kept is logged and asks for no handover.
void desktop_reminders::schedule(double fire_time, std::string_view title,
                                 std::string_view body, std::string_view data) {
    {
        const std::lock_guard lock(file_mutex_);
        if (!file_.add({fire_time, std::string(title), std::string(body), std::string(data)})) {
            SDL_Log("pelmora: cannot keep a reminder in %s: it %s", file_.file().string().c_str(),
                    file_.trouble().c_str());
            return;
        }
    }
    hand_over();
}

void desktop_reminders::cancel_all() {
    {
        const std::lock_guard lock(file_mutex_);
        if (!file_.cancel_all())
            SDL_Log("pelmora: cannot take the reminders out of %s: it %s",
                    file_.file().string().c_str(), file_.trouble().c_str());
    }
    hand_over();
}

// Can run on the start look's thread, so it touches nothing but the file and leaves logging and
// display to show. The trouble is copied under the same lock, so it belongs to this look.
desktop_reminders::look desktop_reminders::look_at(double now) {
    const std::lock_guard lock(file_mutex_);
    look found;
    found.due = file_.take_due(now);
    found.trouble = file_.trouble();
    return found;
}

void desktop_reminders::look_at_start(double now) {
    try {
        // The launch policy forces a thread of its own; if none can be had, the look is made and
        // shown right here, and start_look_ stays invalid.
        start_look_ = std::async(std::launch::async, [this, now] { return look_at(now); });
    } catch (const std::system_error&) {
        show(look_at(now));
    }
}

std::size_t desktop_reminders::show_due(double now) {
    tell_handover_trouble();
    if (start_look_.valid()) {
        // Returns at once while the start look is running, since a second look would block on
        // file_mutex_.
        if (start_look_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return 0;
        // get() leaves the future invalid, so later calls take the ordinary path at the end. show
        // asks for a handover itself when something was due, which leaves just the empty case to
        // the line below.
        const std::size_t shown = show(start_look_.get());
        // The session is told again what is still to come at every start: a
        // unit removed meanwhile, or a binary moved, is put right.
        if (shown == 0) hand_over();
        return shown;
    }
    return show(look_at(now));
}

std::size_t desktop_reminders::show(const look& found) {
    // Said once, not at every look at the file.
    if (found.trouble != logged_trouble_) {
        // Storing an empty trouble too means that the same fault is logged again if it returns
        // after a good look.
        logged_trouble_ = found.trouble;
        if (!logged_trouble_.empty())
            SDL_Log("pelmora: %s %s; its reminders are not shown", file_.file().string().c_str(),
                    logged_trouble_.c_str());
    }
    if (found.due.count == 0) return 0;
    // Only the latest of the due reminders is displayed: with three due, one banner appears and
    // the method returns 3.
    shown_.show_reminder(found.due.latest.title, found.due.latest.body);
    if (notifier_) notifier_->notify(found.due.latest);
    // The session's timer still points at the one just shown.
    hand_over();
    return found.due.count;
}

}  // namespace pelmora::desktop
