// The desktop window.
//
// Implements: a resizable portrait window showing the design space scaled
//   to fit with letterboxing, sharp on high-DPI screens, below the app bar's
//   strip; 30 frames a second; a sound as each rest nears its end and as it
//   ends; presses from the mouse and touch screen;
//   keyboard focus over every screen and overlay, with a ring once the
//   keyboard is used (hidden again by a press); overlays over the screens;
//   Escape back from the history view; backups restored from the history
//   view, the app then started again; the
//   reminders that came due while the app was closed shown at start-up, the
//   others as they come due; a clean quit when the window closes.
// Lacks: fullscreen; remembering the window's size.

#include "platform/sdl/desktop.hpp"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/app.hpp"
#include "platform/sdl/app_bar.hpp"
#include "platform/sdl/desktop_services.hpp"
#include "platform/sdl/focus_ring.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/renderer.hpp"
#include "storage/backup.hpp"
#include "storage/data_folder_lock.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/save_notice.hpp"
#include "training_day/rest_cues.hpp"

namespace pelmora {

namespace {

constexpr Uint32 frame_milliseconds = 1000 / 30;
constexpr long frames_between_reminder_checks = 30;

bool display_named() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The data folder: --data-dir, else the per-user folder SDL names.
std::filesystem::path data_folder(const launch_options& options) {
    if (!options.data_dir.empty()) return options.data_dir;
    char* pref = SDL_GetPrefPath("Dravenholt", "Pelmora");
    if (!pref) return {};
    std::filesystem::path folder = pref;
    SDL_free(pref);
    return folder;
}

// A portrait window that fits the screen it opens on.
void initial_window_size(int& width, int& height) {
    height = 1000;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        height = std::min(height, usable.h * 9 / 10);
    width = static_cast<int>(height * desktop::design_width /
                             (desktop::design_height + desktop::app_bar_height));
}

struct sdl_video {
    bool ok = false;
    sdl_video() { ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    ~sdl_video() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

int run_window(const std::filesystem::path& data_dir, SDL_Window* window, SDL_Renderer* target) {
    desktop::renderer drawing(target, desktop::find_assets_folder());
    if (!drawing.ok()) {
        std::cerr << "pelmora: " << drawing.error() << "\n";
        return 1;
    }
    ini_file_store store(data_dir);
    desktop::desktop_platform platform(data_dir, store);
    save_notice saves(platform.messages, [](const save_problem&, const std::string& cause) {
        SDL_Log("pelmora: the save file failed: %s", cause.c_str());
    });
    store.set_observer(&saves);
    app pelmora_app(platform.platform());
    // A restore happens between frames, on a press of its confirmation.
    platform.files.set_restorer([&](const std::string& bytes, const std::string& from) {
        const restore_result result = restore_backup(store, bytes, from);
        if (result.restored) pelmora_app.restart_now();
        platform.messages.show_message(result.message);
    });
    pelmora_app.launch();
    platform.reminders.look_at_start(platform.clock.now());

    // For the window tests: every press the screens get, on standard error.
    const bool log_presses = std::getenv("PELMORA_LOG_PRESSES") != nullptr;
    rest_cue_watch rest_cues;
    const auto hand_out = [&](double x, double y) {
        pelmora_app.press(x, y);
        if (log_presses) std::cerr << "pelmora: press " << x << " " << y << std::endl;
    };
    focus_model focus;
    bool keyboard_used = false;
    long frames = 0;
    for (bool running = true; running;) {
        const Uint32 started = SDL_GetTicks();
        desktop::window_metrics metrics;
        SDL_GetWindowSize(window, &metrics.window_width, &metrics.window_height);
        SDL_GetRendererOutputSize(target, &metrics.output_width, &metrics.output_height);
        metrics.strip_units = desktop::app_bar_height;

        for (SDL_Event event; SDL_PollEvent(&event);) {
            if (event.type == SDL_QUIT) running = false;
            if (const auto press = desktop::press_of(event, metrics)) {
                keyboard_used = false;
                if (!platform.shown.press(press->first, press->second))
                    hand_out(press->first, press->second);
            }
            // An open dialog is answered first: the screen under it must not move.
            if (const auto bar = desktop::app_bar_press_of(event, metrics);
                bar && !platform.shown.modal_open()) {
                if (const auto action = desktop::app_bar_press(bar->first, bar->second)) {
                    keyboard_used = false;
                    pelmora_app.press_app_bar(*action);
                    if (log_presses) std::cerr << "pelmora: app bar press" << std::endl;
                }
            }
            const auto k = desktop::focus_key_of(event);
            if (k && *k == focus_key::escape && pelmora_app.history_open() &&
                !platform.shown.modal_open()) {
                pelmora_app.back();  // Escape leaves the history view as its Back does
            } else if (k) {
                desktop::follow_overlays(focus, platform.shown);
                const focus_step step = focus.key(*k);
                if (step.what != focus_step::kind::nothing) keyboard_used = true;
                if (step.what == focus_step::kind::press) hand_out(step.x, step.y);
                if (step.what == focus_step::kind::overlay_button)
                    platform.shown.activate(step.button);
            } else if (const auto key = desktop::key_of(event)) {
                platform.shown.key(*key);  // the question's digits, minus and backspace
            }
        }
        if (!running) break;

        pelmora_app.run_frame();
        platform.sound.play_cue(rest_cues.after_frame(pelmora_app.frame()));
        platform.ads.tick();
        platform.shown.tick();
        focus.frame_drawn(pelmora_app.frame().focus_now());
        desktop::follow_overlays(focus, platform.shown);
        // Every frame until the look at the start has shown what it found.
        if (++frames % frames_between_reminder_checks == 0 || platform.reminders.looking())
            platform.reminders.show_due(platform.clock.now());

        drawing.begin_frame(metrics.output_width, metrics.output_height, metrics.strip_units);
        drawing.draw(pelmora_app.frame().last_frame());
        drawing.draw(desktop::over_the_frame(platform.shown, focus, keyboard_used, drawing,
                                             pelmora_app.frame().last_frame()));
        drawing.draw_strip(desktop::draw_app_bar(drawing, drawing.box(), metrics.output_width,
                                                 pelmora_app.history_open()));
        drawing.end_frame();
        SDL_RenderPresent(target);

        const Uint32 spent = SDL_GetTicks() - started;
        if (spent < frame_milliseconds) SDL_Delay(frame_milliseconds - spent);
    }
    store.set_observer(nullptr);
    return 0;
}

}  // namespace

int run_desktop(const launch_options& options, const std::function<int()>& without_display) {
    // A touch is taken as a finger only, never also as a mouse press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // The window's X11 class and Wayland app id name the desktop entry, so the
    // launcher and the task bar match the window to its entry and icon. SDL
    // 2.26 reads both from the environment only; a value the user set wins.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", PELMORA_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", PELMORA_APP_ID, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Pelmora");

    std::unique_ptr<sdl_video> video;
    if (display_named()) video = std::make_unique<sdl_video>();
    if (!video || !video->ok) {
        std::cerr << "pelmora: no display"
                  << (video ? std::string(" (") + SDL_GetError() + ")" : std::string())
                  << "; running the first-training-day demo headless instead\n";
        video.reset();
        return without_display();
    }

    const std::filesystem::path data_dir = data_folder(options);
    if (data_dir.empty()) {
        std::cerr << "pelmora: no data folder (set HOME or pass --data-dir)\n";
        return 1;
    }
    std::error_code failed;
    std::filesystem::create_directories(data_dir, failed);
    // A second app on the folder would write its state over this one's; it
    // is turned away before it opens a window of its own.
    const data_folder_lock lock(data_dir);
    if (lock.result() == data_folder_lock::outcome::held_elsewhere) {
        std::cerr << "pelmora: " << lock.error() << "\n";
        const std::string text = "Pelmora is already open on its data folder (" +
                                 data_dir.string() + "). Only one can use it at a time.";
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pelmora", text.c_str(), nullptr) != 0)
            std::cerr << "pelmora: cannot show a message box: " << SDL_GetError() << "\n";
        return 1;
    }
    if (!lock.taken())
        std::cerr << "pelmora: " << lock.error() << "; running without the folder's lock\n";
    else
        desktop::reminder_file(data_dir).remove_stray_temporaries();

    int width = 0, height = 0;
    initial_window_size(width, height);
    SDL_Window* window = SDL_CreateWindow(
        "Pelmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "pelmora: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    SDL_Renderer* target = SDL_CreateRenderer(window, -1, 0);
    if (!target) target = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!target) {
        std::cerr << "pelmora: cannot draw in the window: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(window);
        return 1;
    }
    const int status = run_window(data_dir, window, target);
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace pelmora
