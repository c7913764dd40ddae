#pragma once

// The save-file units of a run of training days, numbered 1, 2, 3, ... Each
// day is five units, as the app performs them: three finished sets (Total read
// and written), the day completion (Day, Nextworkout, one Date and one
// Dailytotal entry under the old Day) and the rating (Progress). Every unit
// also writes its own number as Unit, so the state a file holds can be checked
// from the file alone: everything else is a function of that number.

#include <cmath>
#include <string>

#include "frame/date_time.hpp"
#include "frame/save_unit.hpp"
#include "frame/services.hpp"

namespace pelmora::reliability {

inline constexpr long units_per_day = 5;

inline int set_size(long day, long set) { return 3 + static_cast<int>((day * 7 + set * 5) % 17); }

inline int day_total(long day) { return set_size(day, 0) + set_size(day, 1) + set_size(day, 2); }

// When day `day` was completed: a fresh hour of a fresh date each day.
inline double completed_at(long day) {
    return 45000.0 + static_cast<double>(day) + static_cast<double>(day % 23) / 24.0 + 0.000123;
}

inline int rated_progress(long day) {
    const long code = (day * 29) % 72;
    return static_cast<int>(100 * (code / 9 + 1) + 10 * (code / 3 % 3 + 1) + code % 3 + 1);
}

inline std::string history_key(long day) { return std::to_string(day); }

// Performs unit `unit` on the store, reading what the app reads before it writes.
inline void run_unit(settings_store& store, long unit) {
    const long day = (unit - 1) / units_per_day;
    const long step = (unit - 1) % units_per_day;
    save_unit file(store);
    if (step < 3) {
        const double total = file.read_number("save1", "Total", 0);
        file.write_number("save1", "Total", total + set_size(day, step));
    } else if (step == 3) {
        const double days = file.read_number("save1", "Day", 0);
        const std::string key = history_key(static_cast<long>(days));
        file.write_number("save1", "Day", days + 1);
        file.write_number("save1", "Nextworkout", completed_at(day) + 1);
        file.write_text("Date", key, date_text(completed_at(day)));
        file.write_number("Dailytotal", key, day_total(day));
    } else {
        file.write_number("save1", "Progress", rated_progress(day));
    }
    file.write_number("save1", "Unit", static_cast<double>(unit));
}

// The state after `units` units, checked key by key through one unit of the
// store. Empty when the store holds exactly that state, else what differs.
inline std::string state_mismatch(settings_store& store, long units) {
    const long days = units / units_per_day + (units % units_per_day >= 4 ? 1 : 0);
    double total = 0;
    for (long u = 1; u <= units; ++u)
        if ((u - 1) % units_per_day < 3) total += set_size((u - 1) / units_per_day, (u - 1) % units_per_day);
    save_unit file(store);
    std::string wrong;
    const auto expect = [&](std::string_view what, double got, double want) {
        if (!(got == want || (std::isnan(got) && std::isnan(want))))
            wrong += std::string(what) + " " + std::to_string(got) + " not " + std::to_string(want) + "; ";
    };
    expect("Unit", file.read_number("save1", "Unit", 0), static_cast<double>(units));
    expect("Total", file.read_number("save1", "Total", -1), units == 0 ? -1 : total);
    expect("Day", file.read_number("save1", "Day", -1), days == 0 ? -1 : static_cast<double>(days));
    expect("Nextworkout", file.read_number("save1", "Nextworkout", -1),
           days == 0 ? -1 : completed_at(days - 1) + 1);
    const long rated = units / units_per_day;
    expect("Progress", file.read_number("save1", "Progress", -1),
           rated == 0 ? -1 : rated_progress(rated - 1));
    for (long day = 0; day <= days; ++day) {
        const bool present = day < days;
        const std::string key = history_key(day);
        const std::string date = file.read_text("Date", key, "None");
        if (date != (present ? date_text(completed_at(day)) : "None"))
            wrong += "Date/" + key + " " + date + "; ";
        expect("Dailytotal/" + key, file.read_number("Dailytotal", key, -1),
               present ? day_total(day) : -1);
    }
    return wrong;
}

}  // namespace pelmora::reliability
