// The desktop window: a shell around the app's step (app/app_session.hpp),
// which decides what a press, a key and a frame do; the window turns SDL's
// events into its inputs and carries out what it hands back.
//
// Implements: a resizable portrait window showing the design space scaled
//   to fit with letterboxing, sharp on high-DPI screens, below the app bar's
//   strip; 30 frames a second, paced by a frame clock; between frames it
//   sleeps until an event comes or the next frame falls due, and it draws and
//   shows only what changed (window_painter, window_output); the rest's cues
//   the step calls for; presses from the mouse and touch screen, keys, and
//   the app bar's buttons handed to the step; the overlays and the focus
//   ring drawn as the step leaves them; backups restored from the history
//   view, the app then started again; the reminders that came due while the
//   app was closed shown at start-up, the others as they come due; a clean
//   quit when the window closes; with the accessibility bus on, the
//   accessibility tree that screen readers read and act through
//   (accessibility.hpp), following the step on the frames that change.
// Lacks: fullscreen; remembering the window's size.

#include "platform/sdl/desktop.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/app_session.hpp"
#include "frame/shell_texts.hpp"
#include "platform/sdl/access_tree.hpp"
#include "platform/sdl/accessibility.hpp"
#include "platform/sdl/app_bar.hpp"
#include "platform/sdl/desktop_services.hpp"
#include "platform/sdl/focus_ring.hpp"
#include "platform/sdl/frame_clock.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/window_activation.hpp"
#include "platform/sdl/window_output.hpp"
#include "platform/sdl/system_colour_scheme.hpp"
#include "platform/sdl/window_painter.hpp"
#include "platform/sdl/window_size.hpp"
#include "storage/backup.hpp"
#include "storage/data_folder_lock.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/save_notice.hpp"

namespace pelmora {

namespace {

using desktop::frame_clock;
using desktop::window_output;
using desktop::window_painter;

constexpr long frames_between_reminder_checks = 30;

// The event the window's bus name sends to have the window come forward.
Uint32 raise_event() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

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

struct sdl_video {
    bool ok = false;
    sdl_video() { ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    ~sdl_video() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// A message box the user closes, shown as the app ends. It waits on the
// user, so a stop asked by the system (SIGTERM, or Ctrl+C) ends the app at
// once instead of waiting behind it: SDL's own handlers would only queue a
// quit that no one reads while the box is open.
void tell_before_ending(const std::string& text) {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, std::string(text_of(shell_text::app_name)).c_str(),
                                 text.c_str(), nullptr) != 0)
        std::cerr << "pelmora: cannot show a message box: " << SDL_GetError() << "\n";
}

frame_clock::nanoseconds clock_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The app in its window: the frames at their pace, the events as they come,
// and the picture shown whenever it changes.
class window_loop {
public:
    window_loop(const std::filesystem::path& data_dir, SDL_Window* window, window_output& output,
                std::optional<theme> fixed_theme)
        : window_(window), output_(output), painter_(output.drawing(), output.keeps_pixels()),
          fixed_theme_(fixed_theme),
          store_(data_dir), platform_(data_dir, store_, desktop::session_handover_for(data_dir)),
          activation_(data_dir,
                      [type = raise_event()] {
                          SDL_Event raise{};
                          raise.type = type;
                          SDL_PushEvent(&raise);
                      }),
          saves_(platform_.messages, [](const save_problem&, const std::string& cause) {
              SDL_Log("pelmora: the save file failed: %s", cause.c_str());
          }),
          session_(platform_.platform(), platform_.shown) {
        saves_.set_repair_report([](const day_count_repair& repair) {
            SDL_Log("pelmora: the count of training days was repaired: %lld",
                    static_cast<long long>(repair.written));
        });
        store_.set_observer(&saves_);
        // The system's preference is heard on the watch's thread; an event
        // of our own wakes the loop to paint in it.
        if (!fixed_theme_ && scheme_event_ != static_cast<Uint32>(-1))
            system_scheme_ = std::make_unique<desktop::system_colour_scheme>([this] {
                SDL_Event told{};
                told.type = scheme_event_;
                SDL_PushEvent(&told);
            });
        // A restore happens between frames, on a press of its confirmation.
        platform_.files.set_restorer([this](const std::string& bytes, const std::string& from) {
            const restore_result result = restore_backup(store_, bytes, from);
            if (result.restored) session_.restart_now();
            platform_.messages.show_message(result.message);
            look_again_ = true;
        });
    }
    ~window_loop() { store_.set_observer(nullptr); }
    window_loop(const window_loop&) = delete;
    window_loop& operator=(const window_loop&) = delete;

    int run();
    // A change whose save failed is tried once more as the window closes.
    std::optional<save_problem> save_before_exit() { return store_.save_before_exit(); }

private:
    void take(const SDL_Event& event);
    void log_press(double x, double y) const;
    void log_last_press() const;
    void run_frames(long count);
    void show();
    theme shown_theme() const;
    void start_accessibility();
    void carry_out(const desktop::access_request& request);

    SDL_Window* window_;
    window_output& output_;
    window_painter painter_;
    const std::optional<theme> fixed_theme_;
    const Uint32 scheme_event_ = SDL_RegisterEvents(1);
    ini_file_store store_;
    desktop::desktop_platform platform_;
    // A reminder's "Start workout" raises this window through its bus name.
    desktop::window_activation activation_;
    save_notice saves_;
    app_session session_;
    // Only where the accessibility bus is on.
    std::unique_ptr<desktop::accessibility> access_;
    // Until then the loop looks at the bus every few milliseconds: a
    // screen reader asks one thing after another, each after the last answer.
    frame_clock::nanoseconds access_busy_until_ = 0;
    bool running_ = true;
    // The app bar's button a press went down on, until it comes up.
    std::optional<app_bar_action> held_bar_;
    // Something besides a frame may have changed the picture: an overlay
    // took a press or a key, or the window was resized or exposed.
    bool look_again_ = false;
    // For the window tests: every press the screens get, and every frame
    // with its live controllers, on standard error.
    const bool log_presses_ = std::getenv("PELMORA_LOG_PRESSES") != nullptr;
    const bool log_frames_ = std::getenv("PELMORA_LOG_FRAMES") != nullptr;
    const bool log_theme_ = std::getenv("PELMORA_LOG_THEME") != nullptr;
    // Last, so it stops before what its events reach.
    std::unique_ptr<desktop::system_colour_scheme> system_scheme_;
};

int window_loop::run() {
    if (log_frames_) std::cerr << "pelmora: language " << current_language() << std::endl;
    session_.launch();
    platform_.reminders.look_at_start(platform_.clock.now());
    frame_clock clock(clock_now());
    bool asked_for_screen_reader = false;
    while (running_) {
        if (const long due = clock.take_due(clock_now()); due > 0) run_frames(due);
        if (access_ && access_->take_requests()) access_busy_until_ = clock_now() + 500'000'000;
        show();
        if (!output_.ok()) {
            std::cerr << "pelmora: " << output_.error() << "\n";
            return 1;
        }
        // Once the first picture is up, so the window shows as soon with a
        // screen reader as without.
        if (!asked_for_screen_reader) {
            asked_for_screen_reader = true;
            start_accessibility();
        }
        // Sleeps until the next frame falls due, waking at once for an
        // event; a timeout is rounded up so the wait never ends early.
        auto wait = clock.next_due() - clock_now();
        if (access_busy_until_ > clock_now()) wait = std::min<frame_clock::nanoseconds>(wait, 2'000'000);
        const int milliseconds = wait > 0 ? static_cast<int>((wait + 999'999) / 1'000'000) : 0;
        SDL_Event event;
        if (milliseconds > 0 ? SDL_WaitEventTimeout(&event, milliseconds) : SDL_PollEvent(&event)) {
            take(event);
            while (SDL_PollEvent(&event)) take(event);
        }
    }
    return 0;
}

void window_loop::take(const SDL_Event& event) {
    if (event.type == SDL_QUIT) running_ = false;
    if (event.type == scheme_event_) look_again_ = true;
    if (event.type == raise_event()) {
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
        if (log_presses_) std::cerr << "pelmora: raised" << std::endl;
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            output_.window_resized();
            painter_.forget();
            look_again_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (!output_.show_again()) {
                painter_.forget();
                look_again_ = true;
            }
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: look_again_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (access_) access_->window_active(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        default: break;
        }
    }
    desktop::window_metrics metrics;
    SDL_GetWindowSize(window_, &metrics.window_width, &metrics.window_height);
    output_.output_size(metrics.output_width, metrics.output_height);
    metrics.strip_units = desktop::app_bar_height;
    // A press acts as it is let go, inside the button it went down on.
    if (const auto press = desktop::press_of(event, metrics)) {
        session_.press_down(press->first, press->second);
        held_bar_.reset();
    }
    if (const auto bar = desktop::app_bar_press_of(event, metrics)) {
        session_.press_cancelled();
        held_bar_ = desktop::app_bar_press(bar->first, bar->second);
    }
    if (const auto up = desktop::release_of(event, metrics)) {
        look_again_ = true;
        if (up->game) {
            if (session_.press_up(up->game->first, up->game->second)) log_last_press();
        } else {
            session_.press_cancelled();
        }
        const std::optional<app_bar_action> on =
            up->strip ? desktop::app_bar_press(up->strip->first, up->strip->second) : std::nullopt;
        if (held_bar_ && on == held_bar_ && session_.press_app_bar(*on) && log_presses_)
            std::cerr << "pelmora: app bar press" << std::endl;
        held_bar_.reset();
    }
    if (const auto k = desktop::focus_key_of(event)) {
        const focus_step step = session_.key(*k);
        if (step.what == focus_step::kind::press) log_press(step.x, step.y);
        if (step.what == focus_step::kind::app_bar_button && log_presses_)
            std::cerr << "pelmora: app bar press" << std::endl;
        look_again_ = true;
    } else if (const auto key = desktop::key_of(event)) {
        // The question's digits, minus and backspace.
        if (session_.edit_key(*key)) look_again_ = true;
    }
}

void window_loop::log_press(double x, double y) const {
    if (log_presses_) std::cerr << "pelmora: press " << x << " " << y << std::endl;
}

void window_loop::log_last_press() const {
    if (const auto at = session_.last_press()) log_press(at->first, at->second);
}

// The frames that fell due, run back to back: after a late wake they sound
// their last cue alone (the step's rule).
void window_loop::run_frames(long count) {
    const long before = session_.frame().frames_run();
    const step_outputs out = session_.run_frames(count);
    platform_.sound.play_cue(out.cue);
    const long now = session_.frame().frames_run();
    // Every frame until the look at the start has shown what it found.
    if ((now / frames_between_reminder_checks != before / frames_between_reminder_checks ||
         platform_.reminders.looking()) &&
        platform_.reminders.show_due(platform_.clock.now()) > 0)
        look_again_ = true;
    if (out.changed) look_again_ = true;
    if (access_) {
        if (out.changed) access_->follow(desktop::view_of(session_));
        if (out.announcement) access_->announce(*out.announcement);
    }
    if (log_frames_) {
        std::cerr << "pelmora: frame " << now;
        for (std::string_view kind : session_.frame().live_kinds()) std::cerr << " " << kind;
        std::cerr << std::endl;
    }
}

void window_loop::start_accessibility() {
    if (!desktop::accessibility_bus_enabled()) return;
    access_ = desktop::accessibility::start(
        [this](const desktop::access_request& request) { carry_out(request); });
    if (!access_) return;
    access_->window_active((SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0);
    access_->follow(desktop::view_of(session_));
}

// What a screen reader asked for, as the window's own inputs: an action as
// Enter on that control, text for the question's field as its keys. One
// meant for a layer no longer on top is let go.
void window_loop::carry_out(const desktop::access_request& request) {
    using desktop::access_target;
    const access_target& target = request.target;
    const bool overlay = platform_.shown.modal_open();
    look_again_ = true;
    switch (target.what) {
    case access_target::kind::screen_button:
        if (!overlay) session_.activate(target.index);
        break;
    case access_target::kind::overlay_control:
        if (!overlay) break;
        if (request.what == desktop::access_request::kind::set_text) {
            for (const key_press& k : desktop::keys_to_type(platform_.shown.field_text(), request.text))
                session_.edit_key(k);
        } else {
            session_.activate(target.index);
        }
        break;
    case access_target::kind::app_bar: session_.press_app_bar(target.action); break;
    case access_target::kind::none: break;
    }
}

// Draws and shows the picture if it differs from what the window shows.
void window_loop::show() {
    if (!look_again_) return;
    look_again_ = false;
    int width = 0, height = 0;
    output_.output_size(width, height);
    desktop::renderer& drawing = output_.drawing();
    if (const theme t = shown_theme(); t != drawing.shown_theme()) {
        drawing.show_theme(t);
        painter_.forget();
        if (log_theme_)
            std::cerr << "pelmora: theme " << theme_name(t) << " ("
                      << (system_scheme_ ? system_scheme_->source() : "--theme") << ")" << std::endl;
    }
    // The bar is laid out for the box of this output, which the renderer
    // fits before the bar is asked for.
    drawing.fit(width, height, desktop::app_bar_height);
    const draw_list& frame = session_.frame().last_frame();
    desktop::screen_picture picture{
        frame,
        desktop::over_the_frame(platform_.shown, session_.focus(), session_.ring_shown(), drawing,
                                frame),
        desktop::draw_app_bar(drawing, drawing.box(), width, session_.history_open(),
                              drawing.shown_theme(),
                              session_.ring_shown() ? session_.focus().app_bar_focused()
                                                    : std::nullopt)};
    const desktop::window_painter::outcome painted =
        painter_.paint(picture, width, height, desktop::app_bar_height);
    if (painted.painted) output_.show(painted.area, painted.whole);
}

// The window follows the system unless the command line named a theme.
theme window_loop::shown_theme() const {
    if (fixed_theme_) return *fixed_theme_;
    return theme_for(theme_choice::system,
                     system_scheme_ ? system_scheme_->current() : colour_scheme::unknown);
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
    // is turned away before it opens a window of its own, as is one that
    // cannot take the lock, which cannot tell whether another holds it.
    const data_folder_lock lock(data_dir);
    if (!lock.taken()) {
        std::cerr << "pelmora: " << lock.error() << "\n";
        tell_before_ending(lock.result() == data_folder_lock::outcome::held_elsewhere
                               ? fill(shell_text::already_open, {{"folder", data_dir.string()}})
                               : fill(shell_text::cannot_use_folder, {{"reason", lock.error()}}));
        return 1;
    }

    const SDL_Point size = desktop::initial_window_size();
    SDL_Window* window = SDL_CreateWindow(
        std::string(text_of(shell_text::app_name)).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "pelmora: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    int status = 1;
    {
        desktop::window_output output(window, desktop::find_assets_folder(),
                                      desktop::app_bar_height);
        if (output.ok()) {
            window_loop loop(data_dir, window, output, options.theme);
            status = loop.run();
            if (const std::optional<save_problem> lost = loop.save_before_exit()) {
                const std::string told = changes_lost_message(*lost);
                std::cerr << "pelmora: " << told << "\n";
                tell_before_ending(told);
                status = 1;
            }
        } else {
            std::cerr << "pelmora: " << output.error() << "\n";
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace pelmora
