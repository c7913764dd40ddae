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
#include "storage/save_file.hpp"

namespace pelmora::reliability {

inline constexpr long units_per_day = 5;
// Where every unit writes its own number, beside the app's keys.
inline constexpr std::string_view unit_key = "Unit";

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

// Performs unit `unit` on the store, reading what the app reads before it writes.
inline void run_unit(settings_store& store, long unit) {
    const long day = (unit - 1) / units_per_day;
    const long step = (unit - 1) % units_per_day;
    using namespace save_file;
    save_unit file(store);
    if (step < 3) {
        file.write(total, file.read(total) + set_size(day, step));
    } else if (step == 3) {
        const double days = file.read(save_file::day);
        const std::string key = history_key(static_cast<long long>(days));
        file.write(save_file::day, days + 1);
        file.write_number(programme_section, next_workout, completed_at(day) + 1);
        file.write_text(date_section, key, date_text(completed_at(day)));
        file.write_number(dailytotal_section, key, day_total(day));
    } else {
        file.write(progress, rated_progress(day));
    }
    file.write_number(programme_section, unit_key, static_cast<double>(unit));
}

// The state after `units` units, checked key by key through one unit of the
// store. Empty when the store holds exactly that state, else what differs.
inline std::string state_mismatch(settings_store& store, long units) {
    const long days = units / units_per_day + (units % units_per_day >= 4 ? 1 : 0);
    double sum = 0;
    for (long u = 1; u <= units; ++u)
        if ((u - 1) % units_per_day < 3) sum += set_size((u - 1) / units_per_day, (u - 1) % units_per_day);
    using namespace save_file;
    save_unit file(store);
    std::string wrong;
    // -1 stands for a key the file does not hold.
    const auto stored = [&file](std::string_view key, std::string_view section = programme_section) {
        return file.read_number(section, key, -1);
    };
    const auto expect = [&](std::string_view what, double got, double want) {
        if (!(got == want || (std::isnan(got) && std::isnan(want))))
            wrong += std::string(what) + " " + std::to_string(got) + " not " + std::to_string(want) + "; ";
    };
    expect(unit_key, file.read_number(programme_section, unit_key, 0), static_cast<double>(units));
    expect(total.key, stored(total.key), units == 0 ? -1 : sum);
    expect(save_file::day.key, stored(save_file::day.key), days == 0 ? -1 : static_cast<double>(days));
    expect(next_workout, stored(next_workout), days == 0 ? -1 : completed_at(days - 1) + 1);
    const long rated = units / units_per_day;
    expect(progress.key, stored(progress.key), rated == 0 ? -1 : rated_progress(rated - 1));
    for (long day = 0; day <= days; ++day) {
        const bool present = day < days;
        const std::string key = history_key(day);
        const std::string date = file.read_text(date_section, key, no_date);
        if (date != (present ? date_text(completed_at(day)) : std::string(no_date)))
            wrong += std::string(date_section) + "/" + key + " " + date + "; ";
        expect(std::string(dailytotal_section) + "/" + key, stored(key, dailytotal_section),
               present ? day_total(day) : -1);
    }
    return wrong;
}

}  // namespace pelmora::reliability
