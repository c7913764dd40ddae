#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "frame/sounds.hpp"

namespace pelmora {
namespace {

using samples = std::vector<std::int16_t>;

// The power of one frequency in a stretch of samples (Goertzel's filter).
double power_at(const samples& pcm, std::size_t from, std::size_t to, double pitch, int rate) {
    const double k = 2 * std::cos(2 * std::numbers::pi * pitch / rate);
    double s1 = 0, s2 = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s0 = pcm[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The strongest frequency of a stretch, searched in steps of 5 Hz.
double strongest_pitch(const samples& pcm, std::size_t from, std::size_t to, int rate) {
    double best = 0, best_power = -1;
    for (double pitch = 100; pitch <= 6000; pitch += 5) {
        const double power = power_at(pcm, from, to, pitch, rate);
        if (power > best_power) {
            best_power = power;
            best = pitch;
        }
    }
    return best;
}

// Sign changes per second, halved: the pitch of a pure tone.
double crossing_pitch(const samples& pcm, std::size_t from, std::size_t to, int rate) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((pcm[i - 1] < 0) != (pcm[i] < 0)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(to - from) / rate);
}

int peak(const samples& pcm, std::size_t from, std::size_t to) {
    int most = 0;
    for (std::size_t i = from; i < to; ++i) most = std::max(most, std::abs(int{pcm[i]}));
    return most;
}

class SoundAtRate : public ::testing::TestWithParam<int> {};

// Every note of every sound, at each rate a device runs at: it lasts its
// seconds, sounds at its pitch, and peaks at its level without clipping.
TEST_P(SoundAtRate, EachNoteLastsItsLengthAtItsPitchAndLevel) {
    const int rate = GetParam();
    for (const sound_entry& entry : sound_catalogue()) {
        SCOPED_TRACE(entry.name);
        const samples pcm = render_sound(entry.id, rate);
        std::size_t from = 0;
        for (const sound_note& note : entry.notes) {
            const auto length = static_cast<std::size_t>(std::lround(note.seconds * rate));
            ASSERT_LE(from + length, pcm.size());
            const std::size_t to = from + length;
            EXPECT_NEAR(strongest_pitch(pcm, from, to, rate), note.pitch, note.pitch * 0.01);
            if (entry.noise_level == 0) {
                EXPECT_NEAR(crossing_pitch(pcm, from, to, rate), note.pitch, note.pitch * 0.02);
            }
            const double full = 32767;
            EXPECT_GE(peak(pcm, from, to), 0.9 * entry.tone_level * full);
            EXPECT_LE(peak(pcm, from, to), (entry.tone_level + entry.noise_level) * full + 1);
            from = to;
        }
        EXPECT_EQ(from, pcm.size()) << "samples beyond the last note";
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceRates, SoundAtRate, ::testing::Values(44100, 48000, 22050));

// The cues rise from silence and fall back to it at every note's edge, so no
// edge clicks; the click has all but died away by its end.
TEST(Sound, EndsInSilence) {
    const int rate = 48000;
    for (const sound s : {sound::sound_last_seconds, sound::sound_rest_over}) {
        const samples pcm = render_sound(s, rate);
        std::size_t from = 0;
        for (const sound_note& note : sound_info(s).notes) {
            const auto length = static_cast<std::size_t>(std::lround(note.seconds * rate));
            const int loudest = peak(pcm, from, from + length);
            EXPECT_EQ(pcm[from], 0);
            EXPECT_LT(peak(pcm, from, from + rate / 2000), loudest / 5) << "the first half ms";
            EXPECT_LT(peak(pcm, from + length - rate / 2000, from + length), loudest / 20)
                << "the last half ms";
            from += length;
        }
    }
    const samples click = render_sound(sound::sound_click, rate);
    EXPECT_LT(peak(click, click.size() - rate / 1000, click.size()),
              peak(click, 0, rate / 1000) / 50);
}

// The cues stand apart from the click: lower, longer and softer, and the
// pair that ends a rest rises.
TEST(Sound, TheCuesAreLowerLongerAndSofterThanTheClickAndTheEndRises) {
    const sound_entry& click = sound_info(sound::sound_click);
    for (const sound s : {sound::sound_last_seconds, sound::sound_rest_over}) {
        const sound_entry& cue = sound_info(s);
        SCOPED_TRACE(cue.name);
        for (const sound_note& note : cue.notes) EXPECT_LT(note.pitch, click.notes[0].pitch);
        EXPECT_GE(render_sound(s, 48000).size(), 3 * render_sound(sound::sound_click, 48000).size());
        EXPECT_LT(peak(render_sound(s, 48000), 0, render_sound(s, 48000).size()),
                  peak(render_sound(sound::sound_click, 48000), 0, 48000 / 1000));
        EXPECT_FALSE(cue.buzz.empty());
    }
    const auto& over = sound_info(sound::sound_rest_over).notes;
    ASSERT_EQ(over.size(), 2u);
    EXPECT_GT(over[1].pitch, over[0].pitch);
    EXPECT_TRUE(click.buzz.empty());
}

// The click's noise is seeded: the same samples every time, and at another
// rate a sound of the same length.
TEST(Sound, TheSameSamplesEveryTime) {
    for (const sound_entry& entry : sound_catalogue()) {
        EXPECT_EQ(render_sound(entry.id, 44100), render_sound(entry.id, 44100)) << entry.name;
        const double at_44 = static_cast<double>(render_sound(entry.id, 44100).size()) / 44100;
        const double at_48 = static_cast<double>(render_sound(entry.id, 48000).size()) / 48000;
        EXPECT_NEAR(at_44, at_48, 1.0 / 44100) << entry.name;
    }
}

TEST(Sound, ARateNoDeviceRunsAtGivesNothingToPlay) {
    for (const int rate : {-44100, 0, 1, lowest_sample_rate - 1, highest_sample_rate + 1})
        EXPECT_TRUE(render_sound(sound::sound_click, rate).empty()) << rate;
    for (const int rate : {lowest_sample_rate, highest_sample_rate})
        EXPECT_FALSE(render_sound(sound::sound_click, rate).empty()) << rate;
}

}  // namespace
}  // namespace pelmora
