/*
 * Turns a position code and a rating into the next code and an outcome, by splitting the code,
 * moving its day or level and joining the digits again.
 */
#include "plan/adaptation.hpp"

#include <algorithm>

#include "plan/programme.hpp"

namespace pelmora {

std::optional<adaptation> adapt_progress(double code, rating r) {
    const auto now = position_of(code);
    if (!now) return std::nullopt;
    const int level = now->level;
    const int day = now->day;
    // The difficulty digit never changes here.
    const auto code_of = [&now](int l, int d) {
        return programme_position{l, d, now->difficulty}.code();
    };

    switch (r) {
        case rating::too_hard:
            // Day 1 is the floor, so 212 stays 212 and never falls back to level 1.
            return adaptation{code_of(level, std::max(day - 1, 1)), outcome::day_done};
        case rating::just_right:
            return adaptation{now->code(), outcome::day_done};
        case rating::too_easy:
            if (day < 3) return adaptation{code_of(level, day + 1), outcome::day_done};
            // The new level starts at day 1: 132 becomes 212.
            if (level < 8) return adaptation{code_of(level + 1, 1), outcome::level_complete};
            return adaptation{now->code(), outcome::programme_complete};
    }
    return std::nullopt;
}

}  // namespace pelmora
