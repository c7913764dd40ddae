#pragma once

// `pelmora notify-due`: what the user's session runs at a reminder's moment
// while the app is closed.
//
// Implements: the reminders due in reminders.jsonl shown as one desktop
//   notification (the newest, as the app's start shows them), with the
//   action "Start workout" that opens the app or raises its window; what it
//   showed taken out of the file through the app's own atomic rewrite; the
//   session handed the next reminder still to come, or its units taken back
//   when none is left.
// Lacks: a reminder when no notification service answers (it stays in the
//   file, for the app's next start).
//
// It takes no lock and never fights a running window: when a window holds
// the data folder it leaves the reminders to that window, which shows them
// at once by itself, and writes nothing.

#include <filesystem>

namespace pelmora::desktop {

// Returns the exit status: 0 when the due reminders were shown or none was
// due, 1 when they could not be shown (they stay in the file).
int run_notify_due(const std::filesystem::path& data_dir);

// True when another process holds the data folder's lock, as a window does
// while it runs; the lock is looked at, never taken.
bool folder_held_elsewhere(const std::filesystem::path& data_dir);

}  // namespace pelmora::desktop
