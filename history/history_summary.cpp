/*
 * Turns the texts in the save file into the figures and chart bars of the history view.
 * read_history collects the raw entries; summarise_history parses them through day_of_date_text
 * and reps_of_text, sorts them by date and works out streaks, totals, average and bars from that
 * sorted list. Dates are whole day numbers throughout, so gaps and weeks are plain integer
 * arithmetic.
 */
#include "history/history_summary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/date_time.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/save_file.hpp"

namespace pelmora {
namespace {

constexpr int streak_gap_days = 2;
constexpr std::size_t average_days = 7;
// 1900-01-01, day 2, was a Monday.
constexpr long long a_monday = 2;

// A field of one to `most` decimal digits.
std::optional<int> digits(std::string_view text, std::size_t most) {
    // The length limit keeps the sum below far from overflowing an int, and an empty part, as in
    // "/3/2026", is refused instead of read as 0.
    if (text.empty() || text.size() > most) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::vector<history_entry> read_history(save_unit& file) {
    // The stored count is put through usable_day_count before it sizes the reserve and bounds the
    // loop; a negative one cast to size_t would ask for a huge amount.
    const long long days = save_file::usable_day_count(file.read(save_file::day));
    std::vector<history_entry> entries;
    entries.reserve(static_cast<std::size_t>(days));
    for (long long index = 0; index < days; ++index) {
        const std::string key = save_file::history_key(index);
        entries.push_back({index, file.read_text(save_file::date_section, key, ""),
                           file.read_text(save_file::dailytotal_section, key, "")});
    }
    return entries;
}

std::optional<long long> day_of_date_text(std::string_view text) {
    const std::size_t first = text.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // For "23/12/2026" the slashes are at 2 and 5, giving "23", "12" and "2026". A third slash
    // ends up in the year part, where digits refuses it.
    const auto day = digits(text.substr(0, first), 2);
    const auto month = digits(text.substr(first + 1, second - first - 1), 2);
    const auto year = digits(text.substr(second + 1), 4);
    if (!day || !month || !year || *year < first_calendar_year) return std::nullopt;
    const double date_time = date_time_from_calendar({*year, *month, *day, 0, 0, 0});
    // The calendar carries 31/4 over into May; a date that does not come
    // back as itself is none.
    const calendar_time back = calendar_from_date_time(date_time);
    if (back.year != *year || back.month != *month || back.day != *day) return std::nullopt;
    return static_cast<long long>(std::floor(date_time));
}

std::optional<double> reps_of_text(std::string_view text) {
    const std::optional<double> value = parse_number(std::string(text));
    if (!value || *value < 0) return std::nullopt;
    return value;
}

std::string iso_date(long long day) {
    const calendar_time t = calendar_from_date_time(static_cast<double>(day));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::string short_date(long long day) { return date_text(static_cast<double>(day)); }

long long week_start(long long day) {
    // The second % 7 keeps the result in 0 to 6 for days before a_monday too: day 0 gives 5, so
    // its week starts at day -5.
    const long long into_week = ((day - a_monday) % 7 + 7) % 7;
    return day - into_week;
}

history_summary summarise_history(const std::vector<history_entry>& entries, long long today) {
    history_summary s;
    std::vector<training_day> days;
    days.reserve(entries.size());
    for (const history_entry& e : entries) {
        const auto day = day_of_date_text(e.date);
        const auto reps = reps_of_text(e.reps);
        if (day && reps)
            days.push_back({e.index, *day, *reps});
        else
            ++s.unreadable;
    }
    // A hand-edited file may hold its days out of order; every figure reads
    // them in date order, and days of one date in the order they were kept.
    std::stable_sort(days.begin(), days.end(),
                     [](const training_day& a, const training_day& b) { return a.day < b.day; });
    s.training_days = static_cast<long long>(days.size());
    // front(), back() and the division by recent below need at least one day. The unreadable count
    // is already filled in.
    if (days.empty()) return s;

    s.first_day = days.front().day;
    s.last_day = days.back().day;
    long long run = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        // Days 10, 12, 15 give runs 1, 2, 1. Two entries of one date are 0 days apart and both
        // lengthen the run.
        run = i > 0 && days[i].day - days[i - 1].day <= streak_gap_days ? run + 1 : 1;
        s.best_streak = std::max(s.best_streak, run);
        s.total_reps += days[i].reps;
        if (!s.best_day || days[i].reps > s.best_day->reps) s.best_day = days[i];
    }
    const long long since_last = today - days.back().day;
    // After the loop run is the length of the last streak. A last day later than today gives a
    // negative gap and counts as no current streak.
    s.current_streak = since_last >= 0 && since_last <= streak_gap_days ? run : 0;

    // With fewer than seven days the average is taken over those there are.
    const std::size_t recent = std::min(days.size(), average_days);
    double recent_reps = 0;
    for (std::size_t i = days.size() - recent; i < days.size(); ++i) recent_reps += days[i].reps;
    s.average_of_last_7 = recent_reps / static_cast<double>(recent);

    if (days.size() <= most_chart_bars) {
        for (const training_day& d : days)
            s.bars.push_back({d.day, d.day, d.reps, d.index == s.best_day->index});
    } else {
        const long long first_week = week_start(days.front().day);
        const long long weeks = (week_start(days.back().day) - first_week) / 7 + 1;
        const auto most = static_cast<long long>(most_chart_bars);
        // Rounded up so the bars fit: 130 weeks give (130 + 59) / 60 = 3 weeks a bar and (130 + 2)
        // / 3 = 44 bars. The last bar may reach past the last week.
        const long long per_bar = (weeks + most - 1) / most;
        s.weeks_per_bar = static_cast<int>(per_bar);
        const long long bar_days = 7 * per_bar;
        s.bars.resize(static_cast<std::size_t>((weeks + per_bar - 1) / per_bar));
        for (std::size_t b = 0; b < s.bars.size(); ++b) {
            s.bars[b].first_day = first_week + bar_days * static_cast<long long>(b);
            s.bars[b].last_day = s.bars[b].first_day + bar_days - 1;
        }
        for (const training_day& d : days) {
            // The list is sorted and first_week is not after its first day, so the index is not
            // negative; in the example the last week, 129, falls in bar 43. Bars without training
            // stay at 0 and keep their place.
            chart_bar& bar = s.bars[static_cast<std::size_t>((d.day - first_week) / bar_days)];
            bar.reps += d.reps;
            if (d.index == s.best_day->index) bar.holds_best_day = true;
        }
    }
    for (const chart_bar& bar : s.bars) s.highest_bar = std::max(s.highest_bar, bar.reps);
    return s;
}

}  // namespace pelmora
