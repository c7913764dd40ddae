#include "platform/sdl/desktop_services.hpp"

#include <SDL.h>
#include <libnotify/notify.h>

#include <cmath>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <numbers>
#include <optional>
#include <system_error>

#include "frame/date_time.hpp"

namespace pelmora::desktop {

namespace {
constexpr int click_rate = 44100;
constexpr double click_seconds = 0.03;
constexpr double click_pitch = 1800;
constexpr int interstitial_load_frames = 90;  // three seconds at 30 frames a second
}  // namespace

std::vector<std::int16_t> click_samples() {
    const int count = static_cast<int>(click_rate * click_seconds);
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / click_rate;
        const double envelope = std::exp(-t * 180.0);
        const double value = envelope * std::sin(2 * std::numbers::pi * click_pitch * t);
        samples.push_back(static_cast<std::int16_t>(value * 12000));
    }
    return samples;
}

sdl_sound::sdl_sound(std::chrono::milliseconds quiet_spell)
    : quiet_spell_(quiet_spell), click_(click_samples()) {
    worker_ = SDL_CreateThread(
        [](void* sound) {
            static_cast<sdl_sound*>(sound)->run();
            return 0;
        },
        "pelmora-sound", this);
    if (!worker_) {
        SDL_Log("pelmora: no thread for the sound (%s); the click is mute", SDL_GetError());
        mute_ = true;
    }
}

sdl_sound::~sdl_sound() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (worker_) SDL_WaitThread(worker_, nullptr);
}

void sdl_sound::play_click() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        ++clicks_waiting_;
    }
    wake_.notify_one();
}

void sdl_sound::run() {
    open_device();
    std::unique_lock<std::mutex> hold(lock_);
    const auto called = [this] { return stopping_ || clicks_waiting_ > 0; };
    while (!stopping_) {
        // A closed device waits for the next click without waking.
        bool clicked = true;
        if (device_open_) clicked = wake_.wait_for(hold, quiet_spell_, called);
        else wake_.wait(hold, called);
        if (stopping_) break;
        clicks_waiting_ = 0;
        hold.unlock();
        if (!clicked) {
            close_device();
        } else if (device_open_ || open_device()) {
            // Clicks that came while the device opened are one click, not a burst.
            if (play()) ++clicks_played_;
        }
        hold.lock();
    }
    hold.unlock();
    close_device();
}

bool sdl_sound::open_device() {
    if (mute_) return false;
    // Audio on its own: a machine without a sound device still runs the app.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("pelmora: no audio (%s); the click is mute", SDL_GetError());
        mute_ = true;
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = click_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    // No callback: the click is queued, and SDL converts it to the device's format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        SDL_Log("pelmora: cannot open audio (%s); the click is mute", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mute_ = true;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    device_open_ = true;
    return true;
}

bool sdl_sound::play() {
    // A click cuts the one before it short rather than waiting behind it.
    SDL_ClearQueuedAudio(device_);
    return SDL_QueueAudio(device_, click_.data(),
                          static_cast<Uint32>(click_.size() * sizeof(click_[0]))) == 0;
}

void sdl_sound::close_device() {
    if (!device_open_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_open_ = false;
}

double local_clock::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return date_time_from_calendar({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                    local.tm_hour, local.tm_min, local.tm_sec});
}

void desktop_messages::debug_log(std::string_view line) {
    SDL_Log("%.*s", static_cast<int>(line.size()), line.data());
}

void browser_links::open_link(std::string_view url) { SDL_OpenURL(std::string(url).c_str()); }

void screensaver_off::screen_dim_off() { SDL_DisableScreenSaver(); }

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
        SDL_Log("pelmora: cannot keep a reminder in %s", file_.file().string().c_str());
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

std::size_t device_random::pick(std::size_t count) {
    if (count <= 1) return 0;
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(device_);
}

bool sdl_system::is_ios() const { return std::string_view(SDL_GetPlatform()) == "iOS"; }

void local_social::request_login(const std::vector<std::string>&) {
    if (shown_.consent_open()) return;
    shown_.ask_consent([this](bool allowed) {
        status_ = allowed ? login_status::authorised : login_status::denied;
    });
}

int local_social::send_request(std::string_view path, std::string_view method,
                               const post_fields& fields) {
    const int id = next_request_++;
    outcomes_[id] =
        outbox_.append(path, method, fields) ? post_outcome::succeeded : post_outcome::failed;
    return id;
}

post_outcome local_social::post_result(int request_id) {
    const auto found = outcomes_.find(request_id);
    return found == outcomes_.end() ? post_outcome::failed : found->second;
}

void house_adverts::load_interstitial() {
    status_ = interstitial_status::loading;
    frames_to_ready_ = interstitial_load_frames;
}

void house_adverts::show_interstitial() {
    shown_.show_interstitial();
    status_ = interstitial_status::shown;
}

void house_adverts::tick() {
    if (frames_to_ready_ > 0 && --frames_to_ready_ == 0) status_ = interstitial_status::ready;
}

}  // namespace pelmora::desktop
