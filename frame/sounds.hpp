#pragma once

// The app's sounds, described once: the click that every press hook plays,
// and the rest's cues. One routine renders a description into samples at the
// rate a device plays, and every shell plays those samples, so the window and
// the page sound alike. A shell is told "play this sound" and nothing more.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pelmora {

enum class sound {
    sound_click,
    // One in each of the rest countdown's last three seconds.
    sound_last_seconds,
    // As the countdown runs out and the next set opens.
    sound_rest_over,
};

inline constexpr int sound_count = static_cast<int>(sound::sound_rest_over) + 1;

struct sound_note {
    double pitch;    // hertz
    double seconds;  // its length; the next note starts where it ends
};

// How a note's level moves over its length.
enum class sound_envelope {
    // From full level at once, falling as e^(-decay_per_second · t): a tick.
    decay,
    // Up in a straight line to full level over rise_seconds, then down in a
    // straight line to silence at the note's end: a soft beep with no click
    // at either edge.
    rise_and_fall,
};

struct sound_entry {
    sound id;
    // The name a shell's own words use for it (the page's cues, its tests).
    std::string_view name;
    std::span<const sound_note> notes;
    sound_envelope envelope;
    double decay_per_second;  // for decay
    double rise_seconds;      // for rise_and_fall
    // Peaks as parts of full scale: a sine of the note's pitch, and white
    // noise under it (0: none), both under the one envelope.
    double tone_level;
    double noise_level;
    // Where the noise starts, so that every run makes the same samples.
    std::uint32_t noise_seed;
    // A vibration beside the sound where the device has one: milliseconds
    // on, off, on, ... ; empty: none.
    std::span<const int> buzz;
};

// In the order of the enum.
std::span<const sound_entry> sound_catalogue();
const sound_entry& sound_info(sound id);

// The rates a sound renders at: those an audio device or a browser's audio
// context can run at.
inline constexpr int lowest_sample_rate = 3000;
inline constexpr int highest_sample_rate = 768000;

// The sound as signed 16-bit mono samples at a rate, every note one after the
// other, each lasting its seconds rounded to whole samples. The same
// description and rate give the same samples on every platform and run. A
// rate outside the range above gives none: nothing to play.
std::vector<std::int16_t> render_sound(sound id, int sample_rate);

}  // namespace pelmora
