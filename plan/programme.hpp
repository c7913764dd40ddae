#pragma once

// The programme position code and everything a training day derives from it.
// A code is level * 100 + day * 10 + difficulty; only the 72 codes 111 ... 833
// are positions, and every lookup gives nothing for any other number.

#include <optional>
#include <string_view>

#include "frame/globals.hpp"
#include "frame/images.hpp"

namespace pelmora {

// The three digits of a position code.
struct programme_position {
    int level;       // 1 ... 8
    int day;         // 1 ... 3, the training day within the level
    int difficulty;  // 1 easy, 2 normal, 3 hard

    constexpr int code() const { return level * 100 + day * 10 + difficulty; }
};

// The position a code names. The save file may hold any number (a hand edit,
// 112.5, NaN); only a whole number whose three digits are in range is one.
std::optional<programme_position> position_of(double code);
bool is_valid_code(double code);

struct workout {
    int set1;
    int set2;
    int set3;
    int level;
};

std::optional<workout> workout_of(double code);
// The start of the rest countdown between sets.
std::optional<int> rest_value(double code);

struct progress_bar {
    image bar;
    std::string_view percentage;
};
std::optional<progress_bar> progress_bar_of(double code);

// Writes the workout of g.progress into set1 ... set3 and level; a code that
// is no position leaves all four as they were.
void recompute(globals& g);

}  // namespace pelmora
