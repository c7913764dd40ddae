#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "storage/save_file.hpp"

namespace pelmora {
namespace {

// The record pages count their rows back from a stored Day, and the day
// completion keys the next history entry on it: only a count the app can
// have written is taken, anything else counts as no days.
TEST(SaveFileSchema, UsableDayCountsAreWholeNumbersFromZeroToABillion) {
    struct day_case {
        double stored;
        long long counted;
    };
    for (const day_case& c : {day_case{0, 0}, day_case{40, 40}, day_case{1e9, 1000000000},
                              day_case{-0.0, 0}, day_case{-1, 0}, day_case{2.5, 0},
                              day_case{1e9 + 1, 0},
                              day_case{std::numeric_limits<double>::infinity(), 0},
                              day_case{std::nan(""), 0}})
        EXPECT_EQ(save_file::usable_day_count(c.stored), c.counted) << c.stored;
    EXPECT_EQ(save_file::history_key(1000000000 - 35), "999999965");
    EXPECT_EQ(save_file::history_key(0), "0");
}

}  // namespace
}  // namespace pelmora
