#pragma once

#include <string_view>

namespace pelmora::save_keys {

// The sections and keys of savedata.ini that a training day reads and writes.
inline constexpr std::string_view programme_section = "save1";
inline constexpr std::string_view date_section = "Date";
inline constexpr std::string_view dailytotal_section = "Dailytotal";

inline constexpr std::string_view first_time = "Firsttime";
inline constexpr std::string_view progress = "Progress";
inline constexpr std::string_view total = "Total";
inline constexpr std::string_view day = "Day";
inline constexpr std::string_view next_workout = "Nextworkout";

}  // namespace pelmora::save_keys
