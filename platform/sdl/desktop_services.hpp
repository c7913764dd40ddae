#pragma once

// The platform services on a desktop, and the one set of them a window runs on.
//
// Implements: the local clock, the question dialog and messages as overlays,
//   the debug log through SDL_Log, links through the system browser, the
//   screensaver kept off, random picks from the system's random device and
//   the system's name; beside them, each in its own file, the click and the
//   rest's cues (desktop_sound), reminders (desktop_reminders) and the social
//   network (local_social); the house adverts and the question's dialog are
//   the app's own overlays (app/house_adverts.hpp, app/overlay_dialog.hpp).
// Lacks: a native dialog (the question is an overlay in the window); an
//   answer from the browser once a link is handed to it.

#include <filesystem>
#include <random>
#include <string_view>

#include "frame/services.hpp"
#include "platform/sdl/desktop_files.hpp"
#include "platform/sdl/desktop_reminders.hpp"
#include "platform/sdl/desktop_sound.hpp"
#include "app/house_adverts.hpp"
#include "app/overlay_dialog.hpp"
#include "app/overlays.hpp"
#include "platform/sdl/local_social.hpp"
#include "storage/store_with_delete_hook.hpp"

namespace pelmora::desktop {

class local_clock final : public clock_source {
public:
    double now() override;
};

class desktop_messages final : public message_box {
public:
    explicit desktop_messages(overlays& shown) : shown_(shown) {}
    void show_message(std::string_view text) override { shown_.show_message(text); }
    void debug_log(std::string_view line) override;

private:
    overlays& shown_;
};

class browser_links final : public link_opener {
public:
    void open_link(std::string_view url) override;
};

class screensaver_off final : public power_saving {
public:
    void screen_dim_off() override;
};

class device_random final : public random_source {
public:
    std::size_t pick(std::size_t count) override;

private:
    std::random_device device_;
};

class sdl_system final : public system_info {
public:
    bool is_ios() const override;
};

// Every desktop service over one set of overlays and one data folder, with
// the save file given from outside. A reset, which deletes the save file,
// also takes back the reminders scheduled.
struct desktop_platform {
    // The handover gives the reminders to the user's session too (the
    // window's; a test's platform keeps them to itself).
    desktop_platform(const std::filesystem::path& data_dir, settings_store& store,
                     session_handover handover = {})
        : dialog(shown), messages(shown),
          reminders(data_dir, shown, libnotify_notifier(), std::move(handover)),
          social(data_dir, shown),
          ads(shown), files(shown, messages),
          store_(store, [this] { reminders.cancel_all(); }),
          services_{sound, clock, dialog, messages, links, power, reminders,
                    random, system, social, ads, store_, files} {
        shown.set_link_opener([this](std::string_view url) { links.open_link(url); });
        files.set_data_folder(data_dir);
    }
    desktop_platform(const desktop_platform&) = delete;
    desktop_platform& operator=(const desktop_platform&) = delete;

    services& platform() { return services_; }

    overlays shown;
    sdl_sound sound;
    local_clock clock;
    overlay_dialog dialog;
    desktop_messages messages;
    browser_links links;
    screensaver_off power;
    desktop_reminders reminders;
    device_random random;
    sdl_system system;
    local_social social;
    house_adverts ads;
    desktop_files files;

private:
    store_with_delete_hook store_;
    services services_;
};

}  // namespace pelmora::desktop
