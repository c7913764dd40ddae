#include "platform/sdl/desktop_sound.hpp"

#include <algorithm>

namespace pelmora::desktop {

namespace {

// Where the system names no rate of its own for its output.
constexpr int fallback_rate = 44100;
constexpr int samples_per_callback = 512;

// The rate the default output runs at, so that the app's samples reach it
// without SDL resampling them on the way.
int preferred_rate() {
    SDL_AudioSpec output{};
    if (SDL_GetDefaultAudioInfo(nullptr, &output, 0) == 0 && output.freq >= lowest_sample_rate &&
        output.freq <= highest_sample_rate)
        return output.freq;
    return fallback_rate;
}

}  // namespace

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

void sdl_sound::play(sound which) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        waiting_[static_cast<std::size_t>(which)] = true;
    }
    wake_.notify_one();
}

void sdl_sound::play_cue(rest_cue cue) {
    if (cue == rest_cue::last_seconds) play(sound::sound_last_seconds);
    if (cue == rest_cue::rest_over) play(sound::sound_rest_over);
}

std::vector<std::int16_t> sdl_sound::handed(sound which) {
    const std::lock_guard<std::mutex> hold(lock_);
    return handed_[static_cast<std::size_t>(which)];
}

void sdl_sound::run() {
    open_device();
    std::unique_lock<std::mutex> hold(lock_);
    const auto asked = [this] {
        return stopping_ || std::find(waiting_.begin(), waiting_.end(), true) != waiting_.end();
    };
    while (!stopping_) {
        // A closed device waits for the next sound without waking.
        bool called = true;
        if (device_open_) called = wake_.wait_for(hold, quiet_spell_, asked);
        else wake_.wait(hold, asked);
        if (stopping_) break;
        // Sounds asked for while the device opened play once each, not as a burst.
        const std::array<bool, sound_count> play = waiting_;
        waiting_ = {};
        hold.unlock();
        if (!called) {
            close_device();
        } else if (device_open_ || open_device()) {
            for (std::size_t i = 0; i < play.size(); ++i)
                if (play[i] && chunks_[i] && Mix_PlayChannel(-1, chunks_[i], 0) >= 0 &&
                    i == static_cast<std::size_t>(sound::sound_click))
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
    // Mono 16-bit samples as the app renders them; the device keeps a rate
    // of its own if it has one, and the sounds are rendered at it.
    if (Mix_OpenAudioDevice(preferred_rate(), AUDIO_S16SYS, 1, samples_per_callback, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        SDL_Log("pelmora: cannot open audio (%s); the click is mute", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mute_ = true;
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        samples_[i] = render_sound(static_cast<sound>(i), rate);
        // Played in place from samples_, which outlive the chunk.
        chunks_[i] = samples_[i].empty()
                         ? nullptr
                         : Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_[i].data()),
                                             static_cast<Uint32>(samples_[i].size() * 2));
    }
    {
        const std::lock_guard<std::mutex> hold(lock_);
        for (std::size_t i = 0; i < chunks_.size(); ++i) {
            const Mix_Chunk* chunk = chunks_[i];
            const auto* first = chunk ? reinterpret_cast<const std::int16_t*>(chunk->abuf) : nullptr;
            handed_[i].assign(first, first ? first + chunk->alen / 2 : nullptr);
        }
    }
    device_rate_ = rate;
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

}  // namespace pelmora::desktop
