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

void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_sample(std::string& pcm, double value) {
    put_le(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 12000)), 2);
}

// A sine note with a 5 ms rise and a fall to silence over its length.
void put_note(std::string& pcm, double pitch, double seconds) {
    const int samples = static_cast<int>(click_rate * seconds);
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / click_rate;
        const double rise = std::min(1.0, t / 0.005);
        const double fall = 1.0 - static_cast<double>(i) / samples;
        put_sample(pcm, 0.8 * rise * fall * std::sin(2 * std::numbers::pi * pitch * t));
    }
}

std::string wav_of(const std::string& pcm) {
    std::string wav = "RIFF";
    put_le(wav, static_cast<std::uint32_t>(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    put_le(wav, 16, 4);
    put_le(wav, 1, 2);  // PCM
    put_le(wav, 1, 2);  // mono
    put_le(wav, click_rate, 4);
    put_le(wav, click_rate * 2, 4);
    put_le(wav, 2, 2);
    put_le(wav, 16, 2);
    wav += "data";
    put_le(wav, static_cast<std::uint32_t>(pcm.size()), 4);
    return wav + pcm;
}

Mix_Chunk* chunk_of(const std::string& wav) {
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

}  // namespace

std::string click_wav() {
    const int samples = static_cast<int>(click_rate * click_seconds);
    std::string pcm;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / click_rate;
        const double envelope = std::exp(-t * 180.0);
        put_sample(pcm, envelope * std::sin(2 * std::numbers::pi * click_pitch * t));
    }
    return wav_of(pcm);
}

std::string cue_wav(rest_cue cue) {
    std::string pcm;
    if (cue == rest_cue::rest_over) {
        put_note(pcm, 660, 0.12);
        put_note(pcm, 990, 0.28);
    } else {
        put_note(pcm, 880, 0.12);
    }
    return wav_of(pcm);
}

sdl_sound::sdl_sound(std::chrono::milliseconds quiet_spell) : quiet_spell_(quiet_spell) {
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

void sdl_sound::ask(sound which) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        waiting_[static_cast<std::size_t>(which)] = true;
    }
    wake_.notify_one();
}

void sdl_sound::play_click() { ask(sound::click); }

void sdl_sound::play_cue(rest_cue cue) {
    if (cue == rest_cue::last_seconds) ask(sound::last_seconds);
    if (cue == rest_cue::rest_over) ask(sound::rest_over);
}

void sdl_sound::run() {
    open_device();
    std::unique_lock<std::mutex> hold(lock_);
    const auto asked = [this] {
        return stopping_ || waiting_[0] || waiting_[1] || waiting_[2];
    };
    while (!stopping_) {
        // A closed device waits for the next sound without waking.
        bool called = true;
        if (device_open_) called = wake_.wait_for(hold, quiet_spell_, asked);
        else wake_.wait(hold, asked);
        if (stopping_) break;
        // Sounds asked for while the device opened play once each, not as a burst.
        const std::array<bool, 3> play = waiting_;
        waiting_ = {};
        hold.unlock();
        if (!called) {
            close_device();
        } else if (device_open_ || open_device()) {
            for (std::size_t i = 0; i < play.size(); ++i)
                if (play[i] && chunks_[i] && Mix_PlayChannel(-1, chunks_[i], 0) >= 0 &&
                    i == static_cast<std::size_t>(sound::click))
                    ++clicks_played_;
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
    if (Mix_OpenAudio(click_rate, AUDIO_S16SYS, 1, 512) != 0) {
        SDL_Log("pelmora: cannot open audio (%s); the click is mute", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mute_ = true;
        return false;
    }
    chunks_ = {chunk_of(click_wav()), chunk_of(cue_wav(rest_cue::last_seconds)),
               chunk_of(cue_wav(rest_cue::rest_over))};
    device_open_ = true;
    return true;
}

void sdl_sound::close_device() {
    if (!device_open_) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    Mix_CloseAudio();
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

std::size_t device_random::pick(std::size_t count) {
    if (count <= 1) return 0;
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(device_);
}

bool sdl_system::is_ios() const { return std::string_view(SDL_GetPlatform()) == "iOS"; }

void local_social::request_login(const std::vector<std::string>&) {
    if (shown_.consent_open()) return;
    // A login still to be answered is not decided, whatever the last answer was.
    status_ = login_status::idle;
    shown_.ask_consent([this](bool allowed) {
        status_ = allowed ? login_status::authorised : login_status::denied;
    });
}

int local_social::send_request(std::string_view path, std::string_view method,
                               const post_fields& fields) {
    const int id = next_request_++;
    std::string why;
    const bool kept = outbox_.append(path, method, fields, &why);
    if (!kept) SDL_Log("pelmora: cannot keep the post in %s: it %s", outbox_.file().string().c_str(), why.c_str());
    outcomes_[id] = kept ? post_outcome::succeeded : post_outcome::failed;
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
