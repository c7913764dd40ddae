#include "platform/sdl/sound_wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace pelmora::desktop {

namespace {
constexpr double click_seconds = 0.03;
constexpr double click_pitch = 1800;

void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_sample(std::string& pcm, double value) {
    put_le(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 12000)), 2);
}

// A sine note with a 5 ms rise and a fall to silence over its length.
void put_note(std::string& pcm, double pitch, double seconds) {
    const int samples = static_cast<int>(sound_rate * seconds);
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / sound_rate;
        const double rise = std::min(1.0, t / 0.005);
        const double fall = 1.0 - static_cast<double>(i) / samples;
        put_sample(pcm, 0.8 * rise * fall * std::sin(2 * std::numbers::pi * pitch * t));
    }
}

// The 44-byte header of a mono 16-bit PCM file: written out here, as the
// format is fixed and nothing else of a WAV library would be used.
std::string wav_of(const std::string& pcm) {
    std::string wav = "RIFF";
    put_le(wav, static_cast<std::uint32_t>(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    put_le(wav, 16, 4);
    put_le(wav, 1, 2);  // PCM
    put_le(wav, 1, 2);  // mono
    put_le(wav, sound_rate, 4);
    put_le(wav, sound_rate * 2, 4);
    put_le(wav, 2, 2);
    put_le(wav, 16, 2);
    wav += "data";
    put_le(wav, static_cast<std::uint32_t>(pcm.size()), 4);
    return wav + pcm;
}

}  // namespace

std::string click_wav() {
    const int samples = static_cast<int>(sound_rate * click_seconds);
    std::string pcm;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / sound_rate;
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

}  // namespace pelmora::desktop
