#pragma once

// What savedata.ini holds: its three sections, the keys of the programme
// state with the value a reader takes when the file or the key is absent,
// the history's keys, and which stored day counts the app uses. Everything
// that reads or writes the file names its entries from here.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "frame/save_unit.hpp"

namespace pelmora::save_file {

inline constexpr std::string_view programme_section = "save1";
inline constexpr std::string_view date_section = "Date";
inline constexpr std::string_view dailytotal_section = "Dailytotal";

// 1 until the placement question has been answered, then 0.
inline constexpr number_entry first_time{programme_section, "Firsttime", 1};
// The programme position code; absent, level 1, day 1, easy.
inline constexpr number_entry progress{programme_section, "Progress", 111};
// The repetitions of every set ever finished.
inline constexpr number_entry total{programme_section, "Total", 0};
// The number of completed training days.
inline constexpr number_entry day{programme_section, "Day", 0};
// The date-time of the next training day. Its reader takes the moment of the
// read when it is absent, so a fresh install shows today; it has no fixed
// default.
inline constexpr std::string_view next_workout = "Nextworkout";

// The history: one Date text and one Dailytotal number for each completed
// training day, both under the day's index (0 for the first) as decimal text.
inline std::string history_key(long long index) { return std::to_string(index); }

// What a reader of an absent history entry takes; neither is ever drawn.
inline constexpr std::string_view no_date = "None";
inline constexpr double no_dailytotal = 0;

// A stored Day the app can have written is a whole number from 0 to this.
inline constexpr double largest_day_count = 1e9;

// The training days a stored Day counts. Anything the app cannot have
// written (a hand edit) counts as none, so that a history key is always the
// decimal text of a whole number.
inline long long usable_day_count(double stored) {
    const bool usable = stored >= 0 && stored <= largest_day_count && std::trunc(stored) == stored;
    return usable ? static_cast<long long>(stored) : 0;
}

// Where a training day being recorded goes in the history. As long as Day
// counts the days before it and its key is free in both history sections,
// that is the key Day names, and Day becomes one more. Otherwise (Day
// damaged, absent beside a history, at the top, or naming a day the history
// already holds) the day goes after the last entry the history holds and
// Day becomes the count the history then holds, so no entry is ever written
// over; the unit tells its store of the repair.
struct history_slot {
    // The key of the day's Date and Dailytotal entries; nothing when the
    // history already holds the last index a count can reach.
    std::optional<long long> index;
    long long days_after = 0;  // what Day is written as
    bool repaired = false;
};
history_slot next_history_slot(save_unit& file);

}  // namespace pelmora::save_file
