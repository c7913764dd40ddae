/*
 * Looks up the sets, rest time and progress bar that belong to a position code. The lookups all go
 * through position_of, which rejects bad codes, so its digits can index the tables without further
 * checks. The workout needs all three digits, while rest and bar depend on the day alone.
 */
#include "plan/programme.hpp"

#include <array>
#include <cmath>

namespace pelmora {
namespace {

struct sets {
    int set1;
    int set2;
    int set3;
};

// Rows by level and day, columns by difficulty (easy, normal, hard). The rows
// are not all alike (313, 611 and 621 break the set 2 = set 3 pattern), so
// this stays a table, never a formula.
constexpr std::array<std::array<std::array<sets, 3>, 3>, 8> workout_table{{
    {{{{{4, 3, 3}, {7, 7, 7}, {14, 17, 17}}},
      {{{6, 5, 5}, {8, 11, 11}, {14, 16, 16}}},
      {{{5, 7, 7}, {13, 14, 14}, {18, 20, 20}}}}},
    {{{{{5, 8, 8}, {13, 17, 17}, {20, 22, 22}}},
      {{{8, 9, 9}, {15, 17, 17}, {23, 25, 25}}},
      {{{9, 11, 11}, {17, 21, 21}, {25, 24, 24}}}}},
    {{{{{14, 17, 17}, {19, 24, 24}, {23, 26, 22}}},
      {{{16, 17, 17}, {22, 26, 26}, {30, 35, 35}}},
      {{{17, 19, 19}, {25, 32, 32}, {35, 40, 40}}}}},
    {{{{{17, 21, 21}, {28, 32, 32}, {33, 37, 37}}},
      {{{20, 25, 25}, {31, 37, 37}, {37, 45, 45}}},
      {{{23, 26, 26}, {36, 43, 43}, {46, 49, 49}}}}},
    {{{{{27, 30, 30}, {41, 51, 51}, {53, 69, 69}}},
      {{{33, 33, 33}, {45, 45, 45}, {60, 60, 60}}},
      {{{37, 37, 37}, {52, 52, 52}, {65, 65, 65}}}}},
    {{{{{37, 44, 45}, {61, 72, 72}, {72, 80, 80}}},
      {{{40, 47, 48}, {64, 75, 75}, {75, 83, 83}}},
      {{{43, 50, 50}, {67, 78, 78}, {78, 86, 86}}}}},
    {{{{{46, 53, 53}, {70, 81, 81}, {81, 89, 89}}},
      {{{50, 55, 55}, {73, 84, 84}, {84, 92, 92}}},
      {{{53, 58, 58}, {76, 87, 87}, {90, 92, 92}}}}},
    {{{{{55, 59, 59}, {82, 88, 88}, {92, 93, 93}}},
      {{{59, 62, 62}, {85, 89, 89}, {95, 95, 95}}},
      {{{63, 65, 65}, {92, 93, 93}, {100, 100, 100}}}}},
}};

struct by_day {
    int rest;
    image bar;
    std::string_view percentage;
};

// The percentage is the share of the level's days already behind the user,
// cut to a whole number: day 3 shows 66, never 67.
constexpr std::array<by_day, 3> day_table{{
    {60, image::img_progress_bar_1, "0 %"},
    {90, image::img_progress_bar_2, "33 %"},
    {120, image::img_progress_bar_3, "66 %"},
}};

}  // namespace

std::optional<programme_position> position_of(double code) {
    // The comparison is written as a negation so that NaN, which fails both tests, is rejected
    // too. The range has to be checked before the cast below, since converting a double that does
    // not fit an int is undefined.
    if (!(code >= 111 && code <= 833) || std::floor(code) != code) return std::nullopt;
    const int whole = static_cast<int>(code);
    const programme_position p{whole / 100, whole / 10 % 10, whole % 10};
    // The level needs no check: a number from 111 to 833 has a first digit from 1 to 8. The other
    // digits can still be wrong, as in 140 or 219.
    if (p.day < 1 || p.day > 3 || p.difficulty < 1 || p.difficulty > 3) return std::nullopt;
    return p;
}

bool is_valid_code(double code) { return position_of(code).has_value(); }

std::optional<workout> workout_of(double code) {
    const auto d = position_of(code);
    if (!d) return std::nullopt;
    // Digits count from 1 and the table from 0: 523 reads [4][1][2], which is 60, 60, 60.
    const sets& s = workout_table[d->level - 1][d->day - 1][d->difficulty - 1];
    return workout{s.set1, s.set2, s.set3, d->level};
}

std::optional<int> rest_value(double code) {
    const auto d = position_of(code);
    if (!d) return std::nullopt;
    return day_table[d->day - 1].rest;
}

std::optional<progress_bar> progress_bar_of(double code) {
    const auto d = position_of(code);
    if (!d) return std::nullopt;
    const by_day& row = day_table[d->day - 1];
    return progress_bar{row.bar, row.percentage};
}

// The code is checked before the first write, so the four fields change together or not at all.
void recompute(globals& g) {
    const auto w = workout_of(g.progress);
    if (!w) return;
    g.set1 = w->set1;
    g.set2 = w->set2;
    g.set3 = w->set3;
    g.level = w->level;
}

}  // namespace pelmora
