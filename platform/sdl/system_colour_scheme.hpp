#pragma once

// The desktop's light or dark preference, followed while the app runs.
//
// Implements: the freedesktop settings portal (org.freedesktop.portal.Settings
//   on the session bus, namespace org.freedesktop.appearance, key
//   color-scheme: 1 prefers dark, 2 light) read with ReadOne, or with Read
//   where a portal is older, and its SettingChanged signal; where no portal
//   answers, GNOME's org.gnome.desktop.interface color-scheme (prefer-dark)
//   and its changes; else no preference. All of it on a thread of its own
//   with its own GLib main context, asked without waiting, so the first
//   frame never waits on D-Bus, and asleep in poll() until the bus or the
//   setting speaks.
// Lacks: other desktops' own settings (KDE's colour schemes) where they
//   offer no portal.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "frame/theme.hpp"

namespace pelmora::desktop {

class system_colour_scheme {
public:
    // changed runs on the watch's own thread each time the preference is
    // first known or changes.
    explicit system_colour_scheme(std::function<void()> changed);
    ~system_colour_scheme();
    system_colour_scheme(const system_colour_scheme&) = delete;
    system_colour_scheme& operator=(const system_colour_scheme&) = delete;

    // The preference as last heard; unknown until the portal or the setting
    // has answered, or where neither does.
    colour_scheme current() const { return current_.load(); }
    // Where it was heard from: "portal", "gsettings", or "" while unknown.
    const char* source() const { return source_.load(); }

    struct watch;

private:
    std::atomic<colour_scheme> current_{colour_scheme::unknown};
    std::atomic<const char*> source_{""};
    std::unique_ptr<watch> watch_;
    std::thread thread_;
};

}  // namespace pelmora::desktop
