#include "storage/save_file.hpp"

#include <algorithm>

namespace pelmora::save_file {
namespace {

// No stored value holds a line break, so this reads only where a key is absent.
constexpr std::string_view absent_text = "\n";

bool holds(save_unit& file, std::string_view section, const std::string& key) {
    return file.read_text(section, key, absent_text) != absent_text;
}

// The index a history key names, when it is one the app writes: the decimal
// text of a whole number below the largest count, without a sign or a
// leading zero.
std::optional<long long> index_of_key(std::string_view key) {
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key.front() == '0')) return std::nullopt;
    long long index = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        index = index * 10 + (c - '0');
    }
    return index;
}

}  // namespace

history_slot next_history_slot(save_unit& file) {
    const double stored = file.read(day);
    const bool counts = stored != largest_day_count && usable_day_count(stored) == stored;
    if (counts) {
        const auto days = static_cast<long long>(stored);
        const std::string key = history_key(days);
        if (!holds(file, date_section, key) && !holds(file, dailytotal_section, key))
            return {days, days + 1, false};
    }
    // The history decides: after its last entry in either section.
    long long next = 0;
    bool listed = true;
    for (const std::string_view section : {date_section, dailytotal_section}) {
        const std::optional<std::vector<std::string>> keys = file.keys_of(section);
        if (!keys) {
            listed = false;
            break;
        }
        for (const std::string& key : *keys)
            if (const auto index = index_of_key(key)) next = std::max(next, *index + 1);
    }
    if (!listed) {
        // A store that cannot list its keys: the first free key from the count on.
        next = counts ? static_cast<long long>(stored) : 0;
        while (next < static_cast<long long>(largest_day_count) &&
               (holds(file, date_section, history_key(next)) ||
                holds(file, dailytotal_section, history_key(next))))
            ++next;
    }
    const auto top = static_cast<long long>(largest_day_count);
    const history_slot slot =
        next >= top ? history_slot{std::nullopt, top, true} : history_slot{next, next + 1, true};
    const std::string text = file.read_text(programme_section, day.key, absent_text);
    file.repaired({text == absent_text ? std::nullopt : std::optional<std::string>(text),
                   slot.days_after});
    return slot;
}

}  // namespace pelmora::save_file
