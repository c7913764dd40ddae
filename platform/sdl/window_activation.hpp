#pragma once

// The running window's small name on the session bus, so that a reminder's
// "Start workout" raises it rather than starting a second app on the folder.
//
// Implements: org.freedesktop.Application's Activate on the name
//   com.dravenholt.Pelmora.f<folder key>, one name per data folder, served
//   on a thread of its own; each call wakes the frame loop with an event.
// Lacks: Open and ActivateAction; any use of the platform data passed.
//
// Without a session bus the window simply has no name: a reminder's action
// then starts the app, which finds the folder held and says so.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pelmora::desktop {

inline constexpr const char* window_object_path = "/com/dravenholt/Pelmora";

// The window's name for a data folder.
std::string window_bus_name(const std::filesystem::path& data_dir);

class window_activation {
public:
    // activated runs on the bus's thread: it must only hand the call on.
    window_activation(const std::filesystem::path& data_dir, std::function<void()> activated);
    ~window_activation();
    window_activation(const window_activation&) = delete;
    window_activation& operator=(const window_activation&) = delete;

private:
    struct running;
    std::unique_ptr<running> running_;
};

// True when the environment names a session bus (its address, or the
// user's bus socket): without one, GLib would start a bus of its own through
// X11, which then outlives the app.
bool session_bus_named();

// Asks the window of the folder to come forward; false when none answers.
bool raise_window(const std::filesystem::path& data_dir);

}  // namespace pelmora::desktop
