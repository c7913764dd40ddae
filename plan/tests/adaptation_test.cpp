/*
 * Checks how a rating moves the programme position. Chosen rows pin exact results, a sweep over
 * the valid codes counts the outcomes and checks what must hold for each step, and two walks feed
 * each result back in as the next code. The last test covers codes that are no position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plan/adaptation.hpp"
#include "plan/programme.hpp"

namespace pelmora {
namespace {

struct adaptation_row {
    int code;
    adaptation too_hard;
    adaptation just_right;
    adaptation too_easy;
};

// The fatal check leaves only this helper, so the remaining rows still run; the code and rating in
// the messages tell which one failed.
void expect_adaptation(int code, rating r, adaptation expected) {
    const auto got = adapt_progress(code, r);
    ASSERT_TRUE(got) << code;
    EXPECT_EQ(got->next_code, expected.next_code) << code << " rating " << static_cast<int>(r);
    EXPECT_EQ(got->result, expected.result) << code << " rating " << static_cast<int>(r);
}

TEST(AdaptProgress, TellingRows) {
    constexpr auto done = outcome::day_done;
    const adaptation_row rows[] = {
        {111, {111, done}, {111, done}, {121, done}},
        {123, {113, done}, {123, done}, {133, done}},
        {132, {122, done}, {132, done}, {212, outcome::level_complete}},
        {213, {213, done}, {213, done}, {223, done}},
        {512, {512, done}, {512, done}, {522, done}},
        {522, {512, done}, {522, done}, {532, done}},
        {731, {721, done}, {731, done}, {811, outcome::level_complete}},
        {733, {723, done}, {733, done}, {813, outcome::level_complete}},
        {811, {811, done}, {811, done}, {821, done}},
        {112, {112, done}, {112, done}, {122, done}},
        {831, {821, done}, {831, done}, {831, outcome::programme_complete}},
        {832, {822, done}, {832, done}, {832, outcome::programme_complete}},
        {833, {823, done}, {833, done}, {833, outcome::programme_complete}},
    };
    for (const auto& row : rows) {
        expect_adaptation(row.code, rating::too_hard, row.too_hard);
        expect_adaptation(row.code, rating::just_right, row.just_right);
        expect_adaptation(row.code, rating::too_easy, row.too_easy);
    }
}

// The 72 codes times 3 ratings give 216 results. Too hard and just right give 144 finished days,
// and too easy on days 1 and 2 adds 48, making 192. Day 3 rated too easy gives 7 levels times 3
// difficulties, 21, and level 8 the last 3.
TEST(AdaptProgress, OutcomeCountsOverAllPairs) {
    int counts[3] = {};
    for (int n = 100; n <= 900; ++n) {
        if (!is_valid_code(n)) continue;
        for (rating r : {rating::too_hard, rating::just_right, rating::too_easy}) {
            const auto a = adapt_progress(n, r);
            ASSERT_TRUE(a) << n;
            ++counts[static_cast<int>(a->result)];
            EXPECT_TRUE(is_valid_code(a->next_code)) << n;
            EXPECT_EQ(a->next_code % 10, n % 10) << "difficulty changed at " << n;
            EXPECT_GE(a->next_code / 100, n / 100) << "level went back at " << n;
        }
    }
    EXPECT_EQ(counts[static_cast<int>(outcome::day_done)], 192);
    EXPECT_EQ(counts[static_cast<int>(outcome::level_complete)], 21);
    EXPECT_EQ(counts[static_cast<int>(outcome::programme_complete)], 3);
}

// The third rating finds day 1 already reached, so 113 comes back unchanged.
TEST(AdaptProgress, TooHardThreeTimesFromDayThreeStopsAtDayOne) {
    int code = 133;
    for (int expected : {123, 113, 113}) {
        code = adapt_progress(code, rating::too_hard)->next_code;
        EXPECT_EQ(code, expected);
    }
}

// Three ratings finish a level, so rating 21 lands on 811. Ratings 22 and 23 move on to 821 and
// 831 as ordinary days; from 24 on the code stays at 831 and the outcome is programme_complete.
TEST(AdaptProgress, AlwaysTooEasyFrom111WalksTheWholeProgramme) {
    int code = 111;
    int level_completes = 0;
    for (int n = 1; n <= 30; ++n) {
        const auto a = adapt_progress(code, rating::too_easy);
        ASSERT_TRUE(a) << "rating " << n;
        code = a->next_code;
        EXPECT_EQ(code % 10, 1) << "rating " << n;
        if (n <= 21 && n % 3 == 0) {
            EXPECT_EQ(a->result, outcome::level_complete) << "rating " << n;
            ++level_completes;
        } else if (n <= 23) {
            EXPECT_EQ(a->result, outcome::day_done) << "rating " << n;
        } else {
            EXPECT_EQ(a->result, outcome::programme_complete) << "rating " << n;
        }
        if (n == 1) {
            EXPECT_EQ(code, 121);
        } else if (n == 3) {
            EXPECT_EQ(code, 211);
        } else if (n == 22) {
            EXPECT_EQ(code, 821);
        } else if (n >= 23) {
            EXPECT_EQ(code, 831) << "rating " << n;
        }
    }
    EXPECT_EQ(level_completes, 7);
}

TEST(AdaptProgress, CodeOutsideTheSeventyTwoGivesNothing) {
    // Each value fails in its own way, such as difficulty 0 in 110, difficulty 4 in 114, day 4 in
    // 141 and a fraction in 112.5.
    for (double code : {110.0, 114.0, 141.0, 900.0, 0.0, 112.5, std::nan(""), -5.0}) {
        for (rating r : {rating::too_hard, rating::just_right, rating::too_easy})
            EXPECT_FALSE(adapt_progress(code, r)) << code;
    }
}

}  // namespace
}  // namespace pelmora
