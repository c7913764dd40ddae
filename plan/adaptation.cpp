#include "plan/adaptation.hpp"

#include <algorithm>

#include "plan/programme.hpp"

namespace pelmora {

std::optional<adaptation> adapt_progress(double code, rating r) {
    if (!is_valid_code(code)) return std::nullopt;
    const int whole = static_cast<int>(code);
    const int level = whole / 100;
    const int day = whole / 10 % 10;
    const int difficulty = whole % 10;
    const auto code_of = [difficulty](int l, int d) { return l * 100 + d * 10 + difficulty; };

    switch (r) {
        case rating::too_hard:
            return adaptation{code_of(level, std::max(day - 1, 1)), outcome::day_done};
        case rating::just_right:
            return adaptation{whole, outcome::day_done};
        case rating::too_easy:
            if (day < 3) return adaptation{code_of(level, day + 1), outcome::day_done};
            if (level < 8) return adaptation{code_of(level + 1, 1), outcome::level_complete};
            return adaptation{whole, outcome::programme_complete};
    }
    return std::nullopt;
}

}  // namespace pelmora
