#pragma once

// The programme position code and everything a training day derives from it.
// A code is level * 100 + day * 10 + difficulty; only the 72 codes 111 ... 833
// are positions, and every lookup gives nothing for any other number.

#include <optional>
#include <string_view>

#include "frame/globals.hpp"
#include "frame/images.hpp"

namespace pelmora {

struct workout {
    int set1;
    int set2;
    int set3;
    int level;
};

bool is_valid_code(double code);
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
