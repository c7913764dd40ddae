/*
 * Checks how stored entries become dates, repetitions, streaks, chart bars and CSV rows, with no
 * app or screen running. Most tests build a list of entries in memory, pass it to
 * summarise_history() or history_csv() and compare the result with figures worked out by hand. The
 * day that counts as today is an argument, so no result depends on the real clock. Tables of cases
 * carry a label or their input into the failure message, which tells the cases of one loop apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/date_time.hpp"
#include "history/history_csv.hpp"
#include "history/history_summary.hpp"

namespace pelmora {
namespace {

// Midnight has no fraction of a day, so the cast loses nothing, and tests can add and subtract
// whole days.
long long day_of(int year, int month, int day) {
    return static_cast<long long>(date_time_from_calendar({year, month, day, 0, 0, 0}));
}

// Entries as the app writes them, one per date, with these repetitions.
std::vector<history_entry> entries_on(const std::vector<long long>& days,
                                      const std::vector<std::string>& reps = {}) {
    // Without given repetitions, entry i gets 20 + i, so each day's amount differs and a sum shows
    // which days went into it.
    std::vector<history_entry> out;
    for (std::size_t i = 0; i < days.size(); ++i)
        out.push_back({static_cast<long long>(i), short_date(days[i]),
                       i < reps.size() ? reps[i] : std::to_string(20 + i)});
    return out;
}

// The day comes before the month, so 1/13/2026 has no month 13 to name. The refused cases cover
// days the calendar lacks (29/2 outside a leap year), the years 0 and 10000, a wrong number of
// parts, and stray signs, spaces or commas.
TEST(HistoryDates, ReadsTheStoredFormAndNothingElse) {
    struct date_case {
        const char* text;
        std::optional<long long> day;
    };
    const date_case cases[] = {
        {"5/3/2026", day_of(2026, 3, 5)},
        {"05/03/2026", day_of(2026, 3, 5)},  // a hand edit with leading zeros is still a date
        {"31/12/2026", day_of(2026, 12, 31)},
        {"29/2/2028", day_of(2028, 2, 29)},
        {"1/1/1", day_of(1, 1, 1)},
        {"29/2/2027", std::nullopt},
        {"31/4/2026", std::nullopt},
        {"0/1/2026", std::nullopt},
        {"1/13/2026", std::nullopt},
        {"1/1/0", std::nullopt},
        {"1/1/10000", std::nullopt},
        {"None", std::nullopt},
        {"", std::nullopt},
        {"2026-12-23", std::nullopt},
        {"1/2/3/4", std::nullopt},
        {"1,2/3/2026", std::nullopt},
        {" 5/3/2026", std::nullopt},
        {"5/3/+2026", std::nullopt},
    };
    for (const date_case& c : cases) EXPECT_EQ(day_of_date_text(c.text), c.day) << c.text;
    // The ISO form pads each part, the year to four digits, so that dates sort as text.
    EXPECT_EQ(iso_date(day_of(2026, 3, 5)), "2026-03-05");
    EXPECT_EQ(iso_date(day_of(1, 1, 1)), "0001-01-01");
}

TEST(HistoryReps, ReadsNumbersNotBelowZero) {
    EXPECT_EQ(reps_of_text("21"), 21);
    EXPECT_EQ(reps_of_text("12.5"), 12.5);
    EXPECT_EQ(reps_of_text("0"), 0);
    // "nan", "inf" and "1e999" are here because common number parsers accept the first two and
    // overflow on the third; none of them could be summed or charted.
    for (const char* bad : {"", "-3", "nan", "inf", "12,5", "twenty", "1e999"})
        EXPECT_FALSE(reps_of_text(bad)) << bad;
}

// The streak rule over a table of histories: days at most 2 apart make a
// run, and the run is current only while its last day is at most 2 days ago.
TEST(HistoryStreaks, FollowTheEveryOtherDayRule) {
    // Chosen so that the run across the year's end finishes today. The cases dated in February or
    // March of 2027 and 2028 lie after this day, so their current streak is 0 while their best
    // still counts.
    const long long today = day_of(2027, 1, 2);
    struct streak_case {
        const char* what;
        std::vector<long long> days;
        long long current, best;
    };
    // In the gap of 3, the days 9, 7 and 5 ago make a run of three, the best; the step from 5 to 2
    // ago breaks it, and the last two days make the current run of 2.
    const streak_case cases[] = {
        {"empty", {}, 0, 0},
        {"one day, today", {today}, 1, 1},
        {"one day, the day before yesterday", {today - 2}, 1, 1},
        {"one day, three days ago", {today - 3}, 0, 1},
        {"gaps of 1", {today - 3, today - 2, today - 1, today}, 4, 4},
        {"gaps of 2", {today - 6, today - 4, today - 2, today}, 4, 4},
        {"a gap of 3 breaks the run", {today - 9, today - 7, today - 5, today - 2, today}, 2, 3},
        {"two on one date count as two", {today - 1, today - 1, today}, 3, 3},
        {"across the year's end",
         {day_of(2026, 12, 29), day_of(2026, 12, 31), day_of(2027, 1, 2)}, 3, 3},
        {"across a leap day",
         {day_of(2028, 2, 27), day_of(2028, 2, 29), day_of(2028, 3, 2)}, 0, 3},
        {"over the 28th of February without a leap day: 2 days",
         {day_of(2027, 2, 27), day_of(2027, 3, 1)}, 0, 2},
        {"the 28th to the 1st of March in a leap year: 2 days",
         {day_of(2028, 2, 28), day_of(2028, 3, 1)}, 0, 2},
        {"out of order in the file", {today, today - 4, today - 2}, 3, 3},
        {"a last day after today is not current", {today + 1}, 0, 1},
    };
    for (const streak_case& c : cases) {
        const history_summary s = summarise_history(entries_on(c.days), today);
        EXPECT_EQ(s.current_streak, c.current) << c.what;
        EXPECT_EQ(s.best_streak, c.best) << c.what;
        // Training days are counted by entry and not by distinct date: two entries on one date add
        // two.
        EXPECT_EQ(s.training_days, static_cast<long long>(c.days.size())) << c.what;
    }
}

TEST(HistorySummary, LeavesOutAndCountsEntriesThatCannotBeRead) {
    const long long today = day_of(2026, 3, 10);
    std::vector<history_entry> entries = entries_on({today - 4, today - 2, today});
    // One bad date with good repetitions, one good date with bad repetitions, and one with both
    // empty: either half is enough to drop an entry. The second is dated today, so counting it by
    // mistake would show in the totals.
    entries.push_back({3, "30/2/2026", "40"});
    entries.push_back({4, "10/3/2026", "lots"});
    entries.push_back({5, "", ""});  // a key the file lacks
    const history_summary s = summarise_history(entries, today);
    EXPECT_EQ(s.unreadable, 3);
    EXPECT_EQ(s.training_days, 3);
    EXPECT_EQ(s.bars.size(), 3u);
    EXPECT_EQ(s.total_reps, 20 + 21 + 22);
    // The unreadable entries do not break the run around them either.
    EXPECT_EQ(s.current_streak, 3);
}

TEST(HistorySummary, TotalsTheBestDayAndTheAverageOfTheLastSeven) {
    const long long first = day_of(2026, 1, 1);
    std::vector<long long> days;
    for (int i = 0; i < 10; ++i) days.push_back(first + 2 * i);
    // The two fifties, at indexes 1 and 3, set up a tie for the best day.
    const std::vector<std::string> reps = {"10", "50", "20", "50", "30", "30", "30",
                                           "30", "30", "44"};
    const history_summary s = summarise_history(entries_on(days, reps), first + 18);
    // 10 + 50 + 20 + 50 + 5 * 30 + 44. The last seven start at index 3, so their sum is 244 and
    // the average about 34.86.
    EXPECT_EQ(s.total_reps, 324);
    ASSERT_TRUE(s.best_day);
    // The first day that reached the best holds it.
    EXPECT_EQ(s.best_day->index, 1);
    EXPECT_EQ(s.best_day->day, first + 2);
    ASSERT_TRUE(s.average_of_last_7);
    EXPECT_DOUBLE_EQ(*s.average_of_last_7, (50 + 30 * 5 + 44) / 7.0);
    ASSERT_EQ(s.bars.size(), 10u);
    // Zero stands for a bar per training day, so here bar i is day i.
    EXPECT_EQ(s.weeks_per_bar, 0);
    EXPECT_TRUE(s.bars[1].holds_best_day);
    EXPECT_FALSE(s.bars[3].holds_best_day);
    EXPECT_EQ(s.highest_bar, 50);

    // With fewer than seven entries the average divides by as many as there are: (3 + 4) / 2.
    const history_summary few = summarise_history(entries_on({first, first + 1}, {"3", "4"}), first);
    EXPECT_DOUBLE_EQ(*few.average_of_last_7, 3.5);
    // No entries give no average at all, which is different from an average of 0.
    EXPECT_FALSE(summarise_history({}, first).average_of_last_7);
}

// Past 60 training days the bars are calendar weeks, Monday to Sunday, each
// the sum of its days; past 60 weeks, several whole weeks to a bar.
TEST(HistoryChart, SumsWeeksOncePastSixtyDays) {
    struct weekly_case {
        const char* what;
        long long first;
        int days;
        int step;
        int weeks_per_bar;
        std::size_t bars;
    };
    // From a Monday, 61 days fill 8 weeks and 5 days, hence 9 bars; from a Sunday, that one day
    // has a week to itself and the other 60 take 9 more. For 522 weeks, 8 to a bar would need 66
    // bars, over the limit of 60, so it takes 9, which gives exactly 58.
    const weekly_case cases[] = {
        {"60 days: a bar each", day_of(2026, 1, 5), 60, 1, 0, 60},
        {"61 daily days from a Monday: 9 weeks", day_of(2026, 1, 5), 61, 1, 1, 9},
        {"61 days from a Sunday: the first week holds one", day_of(2026, 1, 4), 61, 1, 1, 10},
        {"every other day over a year's end", day_of(2026, 11, 2), 70, 2, 1, 20},
        {"3,650 daily days: 522 weeks, 9 to a bar", day_of(2016, 1, 4), 3650, 1, 9, 58},
    };
    for (const weekly_case& c : cases) {
        std::vector<long long> days;
        for (int i = 0; i < c.days; ++i) days.push_back(c.first + i * c.step);
        const history_summary s = summarise_history(entries_on(days), days.back());
        EXPECT_EQ(s.weeks_per_bar, c.weeks_per_bar) << c.what;
        ASSERT_EQ(s.bars.size(), c.bars) << c.what;
        EXPECT_LE(s.bars.size(), most_chart_bars) << c.what;
        // Summing the bars shows that no day is lost or counted twice at a week's edge. The
        // amounts are whole numbers, so comparing doubles for equality is exact.
        double sum = 0;
        for (const chart_bar& bar : s.bars) {
            sum += bar.reps;
            if (c.weeks_per_bar > 0) {
                // A bar covers whole weeks even if training began or stopped in the middle of one:
                // it starts on a Monday, and its last day, which is included, is a Sunday.
                EXPECT_EQ(bar.first_day, week_start(bar.first_day)) << c.what;
                EXPECT_EQ(bar.last_day - bar.first_day + 1, 7 * c.weeks_per_bar) << c.what;
            }
        }
        EXPECT_EQ(sum, s.total_reps) << c.what;
    }
}

TEST(HistoryChart, AWeekAcrossTheYearsEndIsOneBar) {
    // Monday 29/12/2025 to Sunday 4/1/2026 is one week.
    EXPECT_EQ(week_start(day_of(2026, 1, 4)), day_of(2025, 12, 29));
    // A Monday is the start of its own week, while the Sunday above goes back six days.
    EXPECT_EQ(week_start(day_of(2025, 12, 29)), day_of(2025, 12, 29));
    EXPECT_EQ(week_start(day_of(2026, 1, 5)), day_of(2026, 1, 5));
    std::vector<long long> days;
    // 61 is the smallest number of days that switches the chart to weeks.
    for (int i = 0; i < 61; ++i) days.push_back(day_of(2025, 11, 3) + i);  // to 2/1/2026
    const history_summary s = summarise_history(entries_on(days), days.back());
    // Index 56 falls on Monday 29/12 and carries 20 + 56 = 76 repetitions.
    const chart_bar& last = s.bars.back();
    EXPECT_EQ(last.first_day, day_of(2025, 12, 29));
    // 29/12 to 2/1: the days of indexes 56 ... 60.
    EXPECT_EQ(last.reps, 76 + 77 + 78 + 79 + 80);
}

TEST(HistoryCsv, WritesIndexesIsoDatesAndTheRepsAsStoredWhenTheyAreANumber) {
    // Each entry keeps its row and index even when neither cell can be read. A number stays as it
    // was typed, so "1e3" does not become 1000, and texts with commas or quotes are left out, so
    // no cell needs quoting.
    const std::vector<history_entry> entries = {
        {0, "5/3/2026", "21"},
        {1, "1,2/3/2026", "12,5"},
        {2, "\"noon\"", "say \"ten\""},
        {3, "", ""},
        {4, "6/3/2026", "1e3"},
    };
    EXPECT_EQ(history_csv(entries),
              "day,date,reps\r\n"
              "0,2026-03-05,21\r\n"
              "1,,\r\n"
              "2,,\r\n"
              "3,,\r\n"
              "4,2026-03-06,1e3\r\n");
    // The header is written even when there are no entries.
    EXPECT_EQ(history_csv({}), "day,date,reps\r\n");
}

// What a spreadsheet would run as a formula never starts a cell: a value
// that is not a number goes, a number written with a sign keeps its text
// after an apostrophe.
TEST(HistoryCsv, NoCellCanOpenAFormula) {
    struct cell_case {
        const char* date;
        const char* reps;
        const char* row;
    };
    // The test for a cell is whether the text is a number, which is wider than the summary's rule:
    // "-5" is kept here behind an apostrophe, though the summary refuses values below zero. "-2+3"
    // is no number and leaves its cell empty.
    const cell_case cases[] = {
        {"5/3/2026", "=1+1", "0,2026-03-05,"},
        {"5/3/2026", "-2+3", "0,2026-03-05,"},
        {"5/3/2026", "@SUM(A1:A9)", "0,2026-03-05,"},
        {"5/3/2026", "+5", "0,2026-03-05,'+5"},
        {"5/3/2026", "-5", "0,2026-03-05,'-5"},
        {"5/3/2026", "\t7", "0,2026-03-05,'\t7"},
        {"=HYPERLINK(\"http://x\")", "20", "0,,20"},
        {"-1/3/2026", "20", "0,,20"},
        {"+5/3/2026", "20", "0,,20"},
    };
    for (const cell_case& c : cases) {
        const std::string csv = history_csv({{0, c.date, c.reps}});
        EXPECT_EQ(csv, std::string("day,date,reps\r\n") + c.row + "\r\n") << c.reps << " " << c.date;
        std::size_t start = 0;
        while (start < csv.size()) {
            // A plain split at commas and line feeds is enough, since no cell is quoted. An empty
            // cell has end equal to start and is skipped; an empty last cell still holds the
            // carriage return, which is not among the characters looked for.
            const std::size_t end = csv.find_first_of(",\n", start);
            if (end > start && end != std::string::npos) {
                EXPECT_EQ(std::string("=+-@\t").find(csv[start]), std::string::npos) << csv;
            }
            start = end == std::string::npos ? csv.size() : end + 1;
        }
    }
}

}  // namespace
}  // namespace pelmora
