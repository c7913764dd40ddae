#include "storage/save_file.hpp"

#include <algorithm>

namespace pelmora::save_file {
namespace {

// No stored value holds a line break, so this reads only where a key is absent.
constexpr std::string_view absent_text = "\n";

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
    const long long days = counts ? static_cast<long long>(stored) : 0;
    const std::string key = history_key(days);
    // Asked of the store beside the reads: a store that cannot tell what it
    // holds is taken to hold nothing in the way, and the day goes where Day
    // says, as it always did.
    const auto taken = [&](std::string_view section) { return file.holds(section, key).value_or(false); };
    if (counts && !taken(date_section) && !taken(dailytotal_section)) return {days, days + 1, false};

    // The history decides: after its last entry in either section.
    long long next = 0;
    for (const std::string_view section : {date_section, dailytotal_section}) {
        const std::optional<std::vector<std::string>> keys = file.keys_of(section);
        if (!keys) return {days, days + 1, false};
        for (const std::string& name : *keys)
            if (const auto index = index_of_key(name)) next = std::max(next, *index + 1);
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
