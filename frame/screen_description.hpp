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
#include <optional>
#include <string>
#include <vector>

#include "frame/canvas.hpp"
#include "frame/focus.hpp"

namespace pelmora {

// A table as a screen reader reads it: a caption, a header per column and
// the rows.
struct text_table {
    std::string caption;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    friend bool operator==(const text_table&, const text_table&) = default;
};

// What a screen says in place of the texts it draws over a stretch of its
// height (top <= y <= bottom), where its picture tells more than its words:
// a line, a table given whole, or the drawn texts themselves read as a
// table, the first line as its headers, each text in the column whose x is
// nearest.
struct text_alternative {
    double top = 0;
    double bottom = 0;
    std::string text;
    std::optional<text_table> table;
    std::vector<double> columns;
};

struct description_item {
    enum class kind {
        heading,  // the title line
        text,     // a line of texts
        button,   // a button keyboard focus reaches
        table,    // a table
    } what = kind::text;
    // What is read: the line, or the button's name.
    std::string text;
    // A button's index among the focus buttons, and the op that drew it.
    std::size_t button = 0;
    std::size_t op = 0;
    text_table table;
    friend bool operator==(const description_item&, const description_item&) = default;
};

struct screen_description {
    long screen = 0;  // as keyboard focus counts screens
    std::vector<description_item> items;
    friend bool operator==(const screen_description&, const screen_description&) = default;
};

screen_description describe_screen(const draw_list& drawn, const screen_focus& focus,
                                   const std::vector<text_alternative>& alternatives = {});

// Texts read as one line: each text's lines joined by spaces and trimmed,
// the empty ones left out, and the rest joined by spaces.
std::string spoken_line(const std::vector<const text_op*>& texts);

}  // namespace pelmora
