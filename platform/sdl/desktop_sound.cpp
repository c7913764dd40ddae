#include "platform/sdl/desktop_sound.hpp"

#include <string>

#include "platform/sdl/sound_wav.hpp"

namespace pelmora::desktop {

namespace {
Mix_Chunk* chunk_of(const std::string& wav) {
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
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
    if (Mix_OpenAudio(sound_rate, AUDIO_S16SYS, 1, 512) != 0) {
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

}  // namespace pelmora::desktop
