#pragma once

// The desktop's sounds, synthesized as WAV files in memory: no sound file
// ships with the app, and SDL_mixer plays a WAV from memory as it plays one
// from disk.

#include <string>

#include "training_day/rest_cues.hpp"

namespace pelmora::desktop {

// The sample rate of every sound, and of the device opened for them.
inline constexpr int sound_rate = 44100;

// The click: a short decaying tone.
std::string click_wav();
// The cues, lower and longer than the click: a soft beep for each of the last
// three seconds, a rising pair of notes as the rest ends.
std::string cue_wav(rest_cue cue);

}  // namespace pelmora::desktop
