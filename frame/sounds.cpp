#include "frame/sounds.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pelmora {

namespace {

// The click: a 2 kHz tick of 25 ms under a little noise. 2 kHz is where a
// phone's small speaker and the ear are both at their most sensitive, so the
// click is heard at a low level; the noise gives it the sharp start of a tap
// rather than the ring of a beep, and it has died away (below 1 % of its
// start) before a fast second press.
constexpr std::array<sound_note, 1> click_notes{{{2000, 0.025}}};
// The cues, lower, longer and softer than the click: a beep in each of the
// last three seconds, a rising pair of notes as the rest ends.
constexpr std::array<sound_note, 1> last_seconds_notes{{{880, 0.12}}};
constexpr std::array<sound_note, 2> rest_over_notes{{{660, 0.12}, {990, 0.28}}};
constexpr std::array<int, 1> last_seconds_buzz{40};
constexpr std::array<int, 3> rest_over_buzz{120, 60, 200};

constexpr double cue_rise_seconds = 0.005;
constexpr double cue_level = 0.25;

constexpr std::array<sound_entry, sound_count> catalogue{{
    {sound::sound_click, "click", click_notes, sound_envelope::decay, 220, 0, 0.6, 0.25,
     0x9E3779B9u, {}},
    {sound::sound_last_seconds, "last-seconds", last_seconds_notes, sound_envelope::rise_and_fall,
     0, cue_rise_seconds, cue_level, 0, 0, last_seconds_buzz},
    {sound::sound_rest_over, "rest-over", rest_over_notes, sound_envelope::rise_and_fall, 0,
     cue_rise_seconds, cue_level, 0, 0, rest_over_buzz},
}};

constexpr bool catalogue_in_enum_order() {
    for (int i = 0; i < sound_count; ++i)
        if (static_cast<int>(catalogue[static_cast<std::size_t>(i)].id) != i) return false;
    return true;
}
static_assert(catalogue_in_enum_order());

// Xorshift: a few integer steps, so the noise is the same in every build.
class noise_source {
public:
    explicit noise_source(std::uint32_t seed) : state_(seed == 0 ? 1 : seed) {}
    // Evenly spread over [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(static_cast<std::int32_t>(state_)) / 2147483648.0;
    }

private:
    std::uint32_t state_;
};

double envelope_at(const sound_entry& entry, double t, double length) {
    if (entry.envelope == sound_envelope::decay) return std::exp(-entry.decay_per_second * t);
    if (t < entry.rise_seconds) return t / entry.rise_seconds;
    return std::max(0.0, (length - t) / (length - entry.rise_seconds));
}

std::int16_t to_sample(double value) {
    constexpr double full_scale = 32767;
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * full_scale));
}

}  // namespace

std::span<const sound_entry> sound_catalogue() { return catalogue; }

const sound_entry& sound_info(sound id) { return catalogue[static_cast<std::size_t>(id)]; }

std::vector<std::int16_t> render_sound(sound id, int sample_rate) {
    std::vector<std::int16_t> samples;
    if (sample_rate < lowest_sample_rate || sample_rate > highest_sample_rate) return samples;
    const sound_entry& entry = sound_info(id);
    const double rate = sample_rate;
    noise_source noise(entry.noise_seed);
    for (const sound_note& note : entry.notes) {
        const long count = std::lround(note.seconds * rate);
        // Each sample's time is its own index over the rate, never a running
        // sum, so no rounding gathers along a long note.
        for (long i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            double value = entry.tone_level * std::sin(2 * std::numbers::pi * note.pitch * t);
            if (entry.noise_level > 0) value += entry.noise_level * noise.next();
            samples.push_back(to_sample(envelope_at(entry, t, note.seconds) * value));
        }
    }
    return samples;
}

}  // namespace pelmora
