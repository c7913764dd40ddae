#pragma once

#include <array>
#include <string_view>

namespace pelmora {

// The bodies of the reminder sent two days after a training day, one picked
// at random for each day.
inline constexpr std::array<std::string_view, 16> reminder_sayings = {
    "Every rep brings you closer to your goal.",
    "Winners train while others complain.",
    "Strong abs are built one day at a time.",
    "Sweat today and shine tomorrow.",
    "Your only limit is the one you set.",
    "Champions keep going when it gets hard.",
    "Today's effort is tomorrow's strength.",
    "Push yourself, because nobody else will.",
    "Small steps every day add up to big results.",
    "The burn you feel now is strength later.",
    "Discipline beats motivation every single time.",
    "A winner is a loser who tried once more.",
    "Don't stop when tired, stop when you are done.",
    "Great things never come from comfort zones.",
    "Train hard, rest well and win big.",
    "Your core is ready for another round.",
};

}  // namespace pelmora
