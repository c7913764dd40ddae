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

sdl_sound::sdl_sound() {
    // Audio on its own: a machine without a sound device still runs the app.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("pelmora: no audio (%s); the click is mute", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(click_rate, AUDIO_S16SYS, 1, 512) != 0) {
        SDL_Log("pelmora: cannot open audio (%s); the click is mute", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audio_open_ = true;
    click_ = chunk_of(click_wav());
    last_seconds_ = chunk_of(cue_wav(rest_cue::last_seconds));
    rest_over_ = chunk_of(cue_wav(rest_cue::rest_over));
}

sdl_sound::~sdl_sound() {
    for (Mix_Chunk* chunk : {click_, last_seconds_, rest_over_})
        if (chunk) Mix_FreeChunk(chunk);
    if (audio_open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void sdl_sound::play_click() {
    if (click_) Mix_PlayChannel(-1, click_, 0);
}

void sdl_sound::play_cue(rest_cue cue) {
    Mix_Chunk* chunk = cue == rest_cue::rest_over      ? rest_over_
                       : cue == rest_cue::last_seconds ? last_seconds_
                                                       : nullptr;
    if (chunk) Mix_PlayChannel(-1, chunk, 0);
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
    // A login still to be answered is not decided, whatever the last answer was.
    status_ = login_status::idle;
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
