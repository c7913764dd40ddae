#pragma once

// The desktop's sound: the click and the rest's cues.
//
// Implements: the sound_player service and the rest's cues, the app's own
//   sounds (frame/sounds.hpp) rendered at the device's rate and played
//   through SDL_mixer on a thread of their own; the device opened at the
//   first sound and closed after a quiet spell; mute where there is no audio
//   device.
// Lacks: a volume of its own (the system's mixer sets it); vibration.

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app/rest_cues.hpp"
#include "frame/services.hpp"
#include "frame/sounds.hpp"

namespace pelmora::desktop {

// Every audio call is made on the sound's own thread, so opening the device
// (about 100 ms where it fails: SDL waits for its device-watching thread to
// end) never holds up the window. The device is opened when the sound is
// made, for a prompt first click, and closed after a quiet spell: while it is
// open SDL mixes silence on a thread of its own, and a sound server mixes and
// plays it too, a few percent of a core between them. The next sound opens it
// again and plays once it is open. Where the device cannot be opened the app
// runs mute.
//
// The spell is two seconds, as the page's audio sleeps: a rest's cues come a
// second apart, so a countdown's last seconds keep the device open, and
// opening it again for the next press costs that press's click a few
// milliseconds, off the frame's path.
inline constexpr std::chrono::milliseconds sound_quiet_spell{2000};

class sdl_sound final : public sound_player {
public:
    explicit sdl_sound(std::chrono::milliseconds quiet_spell = sound_quiet_spell);
    ~sdl_sound() override;
    sdl_sound(const sdl_sound&) = delete;
    sdl_sound& operator=(const sdl_sound&) = delete;
    // None of these waits for the device.
    void play(sound which);
    void play_click() override { play(sound::sound_click); }
    // The sound of a cue as a rest ends; never the click.
    void play_cue(rest_cue cue);

    // For tests: the device is open now; clicks played so far; the device
    // could not be opened; the rate it runs at (0 before it first opens);
    // the samples SDL_mixer was last handed for a sound.
    bool device_open() const { return device_open_; }
    long clicks_played() const { return clicks_played_; }
    bool mute() const { return mute_; }
    int device_rate() const { return device_rate_; }
    std::vector<std::int16_t> handed(sound which);

private:
    void run();
    bool open_device();
    void close_device();

    const std::chrono::milliseconds quiet_spell_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::array<bool, sound_count> waiting_{};  // by sound, under lock_
    bool stopping_ = false;                    // under lock_
    // By sound, only the sound's thread touches them: the samples at the
    // device's rate, and the chunks that play them in place.
    std::array<std::vector<std::int16_t>, sound_count> samples_;
    std::array<Mix_Chunk*, sound_count> chunks_{};
    std::array<std::vector<std::int16_t>, sound_count> handed_;  // under lock_
    std::atomic<int> device_rate_ = 0;
    std::atomic<bool> device_open_ = false;
    std::atomic<bool> mute_ = false;
    std::atomic<long> clicks_played_ = 0;
    // An SDL thread: SDL keeps per-thread state for each thread that calls
    // it, and lets go of it when one of its own threads ends.
    SDL_Thread* worker_ = nullptr;
};

}  // namespace pelmora::desktop
