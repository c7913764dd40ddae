#pragma once

// A screen as a screen reader reads it: its headings, texts and buttons in
// reading order. Every shell shows the same: the page renders it into its
// screen view for keyboards and screen readers, the headless runner's dump
// prints it.
//
// Worked out from what the screen drew and the buttons keyboard focus
// reaches: the texts top to bottom (left to right on one height), texts at
// one height read as one line, and each button where it stands among them.

#include <cstddef>
#include <string>
#include <vector>

#include "frame/canvas.hpp"
#include "frame/focus.hpp"

namespace pelmora {

struct description_item {
    enum class kind {
        heading,  // the title line
        text,     // a line of texts
        button,   // a button keyboard focus reaches
    } what = kind::text;
    // What is read: the line, or the button's name.
    std::string text;
    // A button's index among the focus buttons, and the op that drew it.
    std::size_t button = 0;
    std::size_t op = 0;
    friend bool operator==(const description_item&, const description_item&) = default;
};

struct screen_description {
    long screen = 0;  // as keyboard focus counts screens
    std::vector<description_item> items;
    friend bool operator==(const screen_description&, const screen_description&) = default;
};

screen_description describe_screen(const draw_list& drawn, const screen_focus& focus);

// Texts read as one line: each text's lines joined by spaces and trimmed,
// the empty ones left out, and the rest joined by spaces.
std::string spoken_line(const std::vector<const text_op*>& texts);

}  // namespace pelmora
