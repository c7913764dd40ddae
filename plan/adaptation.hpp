#pragma once

// The rating after a workout moves the user a day back, keeps the position
// or moves a day on; the difficulty digit never changes here.

#include <optional>

namespace pelmora {

enum class rating { too_hard, just_right, too_easy };
enum class outcome { day_done, level_complete, programme_complete };

struct adaptation {
    int next_code;
    outcome result;
};

// Nothing for a code that is not one of the 72 positions.
std::optional<adaptation> adapt_progress(double code, rating r);

}  // namespace pelmora
