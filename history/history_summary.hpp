#pragma once

// The user's progress as the history view shows it, worked out from the
// save file's Date and Dailytotal sections: the streaks, the totals, the
// best day and the bars of the chart. Plain data and pure functions; the
// view reads the entries through the store and keeps the summary until the
// file changes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/save_unit.hpp"

namespace pelmora {

// One training day as the file holds it: the texts under its index in the
// Date and Dailytotal sections, empty when a key is absent.
struct history_entry {
    long long index = 0;
    std::string date;
    std::string reps;
};

// The entries of the training days the file counts (Day of save1), oldest
// first, read in the caller's unit.
std::vector<history_entry> read_history(save_unit& file);

// The calendar day of a stored date text, day/month/year in decimal, as a
// whole date-time number (0 is 30/12/1899); nothing for a text that is not
// such a date (a hand edit: "None", "2026-12-23", "31/2/2026").
std::optional<long long> day_of_date_text(std::string_view text);
// The repetitions of a stored Dailytotal text: a finite number, not below 0.
std::optional<double> reps_of_text(std::string_view text);

// "2026-12-23" for a whole date-time number.
std::string iso_date(long long day);
// "23/12/2026", as the history stores and the record pages show dates.
std::string short_date(long long day);

// A training day whose date and repetitions can both be read.
struct training_day {
    long long index = 0;
    long long day = 0;
    double reps = 0;
};

struct chart_bar {
    long long first_day = 0;  // the training day, or the first day of the weeks summed
    long long last_day = 0;
    double reps = 0;
    bool holds_best_day = false;
};

// More training days than this do not fit the chart legibly one bar each;
// nor do more weeks than this one bar a week.
inline constexpr std::size_t most_chart_bars = 60;

struct history_summary {
    long long training_days = 0;  // readable ones
    long long unreadable = 0;     // entries left out: date or repetitions unreadable
    long long current_streak = 0;
    long long best_streak = 0;
    double total_reps = 0;
    std::optional<training_day> best_day;  // the first day of the most repetitions
    std::optional<double> average_of_last_7;
    std::optional<long long> first_day, last_day;

    // 0: one bar per training day; else calendar weeks (Monday to Sunday)
    // summed, this many to a bar.
    int weeks_per_bar = 0;
    std::vector<chart_bar> bars;  // oldest first
    double highest_bar = 0;
};

// A streak is a run of training days, in date order, each at most 2 calendar
// days after the one before (the programme trains every other day); the
// current one counts only while the last training day was today, yesterday
// or the day before. today is a whole date-time number.
history_summary summarise_history(const std::vector<history_entry>& entries, long long today);

// The first day (a Monday) of the calendar week that holds day.
long long week_start(long long day);

}  // namespace pelmora
