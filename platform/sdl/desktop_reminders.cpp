#include "platform/sdl/desktop_reminders.hpp"

#include <SDL.h>
#include <libnotify/notify.h>

#include <condition_variable>
#include <optional>
#include <system_error>

namespace pelmora::desktop {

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
        state_->pending.reset();
    }
}

void background_notifier::run(const std::shared_ptr<shared>& state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->stop || state->pending; });
        if (state->stop) break;
        const reminder_entry reminder = std::move(*state->pending);
        state->pending.reset();
        lock.unlock();
        state->show(reminder);
        lock.lock();
    }
    lock.unlock();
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

desktop_reminders::desktop_reminders(const std::filesystem::path& data_dir, overlays& shown,
                                     std::unique_ptr<desktop_notifier> notifier)
    : file_(data_dir), shown_(shown), notifier_(std::move(notifier)) {}

void desktop_reminders::schedule(double fire_time, std::string_view title,
                                 std::string_view body, std::string_view data) {
    const std::lock_guard lock(file_mutex_);
    if (!file_.add({fire_time, std::string(title), std::string(body), std::string(data)}))
        SDL_Log("pelmora: cannot keep a reminder in %s: it %s", file_.file().string().c_str(),
                file_.trouble().c_str());
}

void desktop_reminders::cancel_all() {
    const std::lock_guard lock(file_mutex_);
    if (!file_.cancel_all())
        SDL_Log("pelmora: cannot take the reminders out of %s: it %s",
                file_.file().string().c_str(), file_.trouble().c_str());
}

desktop_reminders::look desktop_reminders::look_at(double now) {
    const std::lock_guard lock(file_mutex_);
    look found;
    found.due = file_.take_due(now);
    found.trouble = file_.trouble();
    return found;
}

void desktop_reminders::look_at_start(double now) {
    try {
        start_look_ = std::async(std::launch::async, [this, now] { return look_at(now); });
    } catch (const std::system_error&) {
        show(look_at(now));
    }
}

std::size_t desktop_reminders::show_due(double now) {
    if (start_look_.valid()) {
        if (start_look_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return 0;
        return show(start_look_.get());
    }
    return show(look_at(now));
}

std::size_t desktop_reminders::show(const look& found) {
    // Said once, not at every look at the file.
    if (found.trouble != logged_trouble_) {
        logged_trouble_ = found.trouble;
        if (!logged_trouble_.empty())
            SDL_Log("pelmora: %s %s; its reminders are not shown", file_.file().string().c_str(),
                    logged_trouble_.c_str());
    }
    if (found.due.count == 0) return 0;
    shown_.show_reminder(found.due.latest.title, found.due.latest.body);
    if (notifier_) notifier_->notify(found.due.latest);
    return found.due.count;
}

}  // namespace pelmora::desktop
