/*
 * Checks the programme tables and the code that reads them. Chosen rows pin exact values, sweeps
 * over the 72 codes check the shape of the whole table, and a shared list of bad numbers is run
 * through the lookups and recompute. The recompute tests look at the globals before and after, for
 * both a valid and an invalid code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "plan/programme.hpp"

namespace pelmora {
namespace {

// Builds the codes from plain loops rather than by asking is_valid_code, so the validity test has
// an independent list to compare with.
std::vector<int> all_codes() {
    std::vector<int> codes;
    for (int level = 1; level <= 8; ++level)
        for (int day = 1; day <= 3; ++day)
            for (int difficulty = 1; difficulty <= 3; ++difficulty)
                codes.push_back(level * 100 + day * 10 + difficulty);
    return codes;
}

// The sets member is a whole workout, so its fourth number is the expected level.
struct telling_row {
    int code;
    workout sets;
    int rest;
    image bar;
    std::string_view percentage;
};

TEST(WorkoutTable, TellingRows) {
    const telling_row rows[] = {
        {111, {4, 3, 3, 1}, 60, image::img_progress_bar_1, "0 %"},
        {121, {6, 5, 5, 1}, 90, image::img_progress_bar_2, "33 %"},
        {113, {14, 17, 17, 1}, 60, image::img_progress_bar_1, "0 %"},
        {233, {25, 24, 24, 2}, 120, image::img_progress_bar_3, "66 %"},
        {313, {23, 26, 22, 3}, 60, image::img_progress_bar_1, "0 %"},
        {523, {60, 60, 60, 5}, 90, image::img_progress_bar_2, "33 %"},
        {611, {37, 44, 45, 6}, 60, image::img_progress_bar_1, "0 %"},
        {621, {40, 47, 48, 6}, 90, image::img_progress_bar_2, "33 %"},
        {833, {100, 100, 100, 8}, 120, image::img_progress_bar_3, "66 %"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const auto w = workout_of(row.code);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->set1, row.sets.set1);
        EXPECT_EQ(w->set2, row.sets.set2);
        EXPECT_EQ(w->set3, row.sets.set3);
        EXPECT_EQ(w->level, row.sets.level);
        EXPECT_EQ(rest_value(row.code), row.rest);
        const auto bar = progress_bar_of(row.code);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->bar, row.bar);
        EXPECT_EQ(bar->percentage, row.percentage);
    }
}

// The table's odd shapes, checked over all 72 rows so a mistyped row shows.
TEST(WorkoutTable, OnlyTheKnownRowsBreakThePattern) {
    // The sweep gathers every exception and compares the full sets, so a missing exception fails
    // as surely as a new one. In 233 the first set of 25 beats 24 and 24, while in 313 the third
    // set of 22 differs from the second of 26.
    std::set<int> set3_differs;
    std::set<int> set1_largest;
    int smallest_total = 1000;
    int largest_total = 0;
    for (int code : all_codes()) {
        const auto w = workout_of(code);
        ASSERT_TRUE(w) << code;
        EXPECT_EQ(w->level, code / 100) << code;
        if (w->set3 != w->set2) set3_differs.insert(code);
        if (w->set1 > w->set2 && w->set1 > w->set3) set1_largest.insert(code);
        const int total = w->set1 + w->set2 + w->set3;
        smallest_total = std::min(smallest_total, total);
        largest_total = std::max(largest_total, total);
    }
    // The smallest total is 4 + 3 + 3 for 111, the largest three times 100 for 833.
    EXPECT_EQ(set3_differs, (std::set<int>{313, 611, 621}));
    EXPECT_EQ(set1_largest, (std::set<int>{111, 121, 233}));
    EXPECT_EQ(smallest_total, 10);
    EXPECT_EQ(largest_total, 300);
}

// Guards against smoothing the table: 113 adds up to 14 + 17 + 17 = 48, yet the next day, 123, to
// 14 + 16 + 16 = 46.
TEST(WorkoutTable, DailyTotalsNeedNotGrow) {
    const auto total = [](int code) {
        const auto w = workout_of(code);
        return w->set1 + w->set2 + w->set3;
    };
    EXPECT_EQ(total(113), 48);
    EXPECT_EQ(total(123), 46);
    EXPECT_EQ(total(223), 73);
    EXPECT_EQ(total(233), 73);
}

TEST(WorkoutTable, DayDigitAloneGivesRestAndBar) {
    const int rests[] = {60, 90, 120};
    const std::string_view percentages[] = {"0 %", "33 %", "66 %"};
    for (int code : all_codes()) {
        const int day = code / 10 % 10;
        EXPECT_EQ(rest_value(code), rests[day - 1]) << code;
        EXPECT_EQ(progress_bar_of(code)->percentage, percentages[day - 1]) << code;
    }
}

TEST(ProgrammeCode, ExactlySeventyTwoWholeCodesAreValid) {
    int valid = 0;
    // The range runs well past both ends, so negative numbers and four-digit ones are covered as
    // well.
    for (int n = -1000; n <= 2000; ++n) valid += is_valid_code(n) ? 1 : 0;
    EXPECT_EQ(valid, 72);
    for (int code : all_codes()) {
        const auto position = position_of(code);
        ASSERT_TRUE(position) << code;
        EXPECT_EQ(position->level, code / 100);
        EXPECT_EQ(position->day, code / 10 % 10);
        EXPECT_EQ(position->difficulty, code % 10);
        EXPECT_EQ(position->code(), code);
    }
}

// The list holds near misses as well as wild values: 834 is one past the top, 111.0000001 would
// pass if the code were rounded, and infinity and 1e300 must be turned away before any conversion
// to int.
const double invalid_codes[] = {110, 114, 141, 900, 0, 112.5, std::nan(""), -5, 834, 111.0000001,
                                std::numeric_limits<double>::infinity(), 1e300};

TEST(ProgrammeCode, NumbersOutsideTheSeventyTwoGiveNothing) {
    for (double code : invalid_codes) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(is_valid_code(code));
        EXPECT_FALSE(workout_of(code));
        EXPECT_FALSE(rest_value(code));
        EXPECT_FALSE(progress_bar_of(code));
    }
}

TEST(Recompute, WritesTheWorkoutOfProgress) {
    globals g;
    g.progress = 113;
    recompute(g);
    EXPECT_EQ(g.set1, 14);
    EXPECT_EQ(g.set2, 17);
    EXPECT_EQ(g.set3, 17);
    EXPECT_EQ(g.level, 1);
    // Reusing the same globals shows that a second call replaces the earlier workout.
    g.progress = 733;
    recompute(g);
    EXPECT_EQ(g.set1, 90);
    EXPECT_EQ(g.set2, 92);
    EXPECT_EQ(g.set3, 92);
    EXPECT_EQ(g.level, 7);
}

TEST(Recompute, InvalidCodeLeavesTheGlobalsAsTheyWere) {
    for (double code : invalid_codes) {
        SCOPED_TRACE(code);
        globals g;
        // Four different values, so that a partial or swapped write would show up.
        g.set1 = 11;
        g.set2 = 22;
        g.set3 = 33;
        g.level = 5;
        g.progress = code;
        recompute(g);
        EXPECT_EQ(g.set1, 11);
        EXPECT_EQ(g.set2, 22);
        EXPECT_EQ(g.set3, 33);
        EXPECT_EQ(g.level, 5);
    }
}

}  // namespace
}  // namespace pelmora
