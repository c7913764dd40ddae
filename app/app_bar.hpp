#pragma once

// The app bar: a slim bar that the shells draw above the game area, outside
// the design space, with the app's own buttons. Each shell (the desktop
// window, the web page, the headless runner) reads its buttons from here.

#include <string_view>

#include "frame/shell_texts.hpp"

namespace pelmora {

enum class app_bar_action { history };

struct app_bar_button {
    std::string_view label;
    // What a screen reader says of it.
    std::string_view accessible_name;
    app_bar_action action;
};

// In English; a shell shows each through translated().
inline constexpr app_bar_button app_bar_buttons[] = {
    {english_of(shell_text::history_label), english_of(shell_text::history_name),
     app_bar_action::history},
};

// By its label in English (a script's) or in the language in force (a shell's).
inline const app_bar_button* find_app_bar_button(std::string_view label) {
    for (const app_bar_button& button : app_bar_buttons)
        if (button.label == label || translated(button.label) == label) return &button;
    return nullptr;
}

}  // namespace pelmora
