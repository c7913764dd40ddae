#pragma once

// The words the desktop's reminders say of their own, in one place until
// they join the shells' text table.

#include <string_view>

namespace pelmora::desktop {

// The action of a reminder's notification.
inline constexpr std::string_view start_workout_text = "Start workout";
// Told once when no reminder can reach the user while the app is closed.
inline constexpr std::string_view reminders_only_while_open_text =
    "Reminders will show only while Pelmora is open.";

}  // namespace pelmora::desktop
