#include "platform/sdl/desktop_services.hpp"

#include <SDL.h>
#include <libnotify/notify.h>

#include <cmath>
#include <ctime>
#include <numbers>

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
    : quiet_spell_(quiet_spell), click_(click_samples()), worker_([this] { run(); }) {}

sdl_sound::~sdl_sound() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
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

desktop_reminders::desktop_reminders(const std::filesystem::path& data_dir, overlays& shown)
    : file_(data_dir), shown_(shown) {
    notify_ready_ = notify_init("Pelmora");
}

desktop_reminders::~desktop_reminders() {
    if (notify_ready_) notify_uninit();
}

void desktop_reminders::schedule(double fire_time, std::string_view title,
                                 std::string_view body, std::string_view data) {
    if (!file_.add({fire_time, std::string(title), std::string(body), std::string(data)}))
        SDL_Log("pelmora: cannot keep a reminder in %s", file_.file().string().c_str());
}

std::size_t desktop_reminders::show_due(double now) {
    const std::vector<reminder_entry> due = file_.take_due(now);
    for (const reminder_entry& r : due) {
        shown_.show_reminder(r.title, r.body);
        if (!notify_ready_) continue;
        NotifyNotification* note = notify_notification_new(r.title.c_str(), r.body.c_str(), nullptr);
        GError* error = nullptr;
        // Without a notification service this fails; the banner still shows.
        if (!notify_notification_show(note, &error) && error) g_error_free(error);
        g_object_unref(G_OBJECT(note));
    }
    return due.size();
}

std::size_t device_random::pick(std::size_t count) {
    if (count <= 1) return 0;
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(device_);
}

bool sdl_system::is_ios() const { return std::string_view(SDL_GetPlatform()) == "iOS"; }

void local_social::request_login(const std::vector<std::string>&) {
    if (shown_.consent_open()) return;
    shown_.ask_consent([this](bool allowed) { status_ = allowed ? "AUTHORISED" : "DENIED"; });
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
    status_ = "Loading";
    frames_to_ready_ = interstitial_load_frames;
}

void house_adverts::show_interstitial() {
    shown_.show_interstitial();
    status_ = "Shown";
}

void house_adverts::tick() {
    if (frames_to_ready_ > 0 && --frames_to_ready_ == 0) status_ = "Ready";
}

}  // namespace pelmora::desktop
