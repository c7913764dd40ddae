#pragma once

// The platform services on a desktop.
//
// Implements: the click and the rest's cues (synthesized here, played
//   through SDL_mixer on a thread of their own, mute when there is no audio
//   device), the local
//   clock, the question dialog and messages as overlays, the debug log
//   through SDL_Log, links through the system browser, the screensaver kept
//   off, reminders kept in the data folder (one per data string, all gone
//   with a reset) and shown when due (desktop notification and in-app banner),
//   random picks from the system's random device, the system's name, a
//   social network that asks for consent in the app and writes posts to an
//   outbox file, and house adverts for the full version.
// Lacks: real adverts and a real social network (nothing leaves the machine);
//   reminders while the app is closed (those that came due meanwhile show
//   at the next start, as one).

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "frame/services.hpp"
#include "platform/sdl/desktop_files.hpp"
#include "platform/sdl/local_files.hpp"
#include "platform/sdl/overlays.hpp"
#include "storage/store_with_delete_hook.hpp"
#include "training_day/rest_cues.hpp"

namespace pelmora::desktop {

// Every audio call is made on the sound's own thread, so opening the device
// (about 100 ms where it fails: SDL waits for its device-watching thread to
// end) never holds up the window. The device is opened when the sound is
// made, for a prompt first click, and closed after a quiet spell: while it is
// open SDL mixes silence on a thread of its own, and the sound card stays
// awake. The next sound opens it again and plays once it is open. Where the
// device cannot be opened the app runs mute.
class sdl_sound final : public sound_player {
public:
    explicit sdl_sound(std::chrono::milliseconds quiet_spell = std::chrono::seconds(10));
    ~sdl_sound() override;
    sdl_sound(const sdl_sound&) = delete;
    sdl_sound& operator=(const sdl_sound&) = delete;
    // Neither waits for the device.
    void play_click() override;
    // The platform's own cue as a rest ends; never the click.
    void play_cue(rest_cue cue);

    // For tests: the device is open now; clicks played so far; the device
    // could not be opened.
    bool device_open() const { return device_open_; }
    long clicks_played() const { return clicks_played_; }
    bool mute() const { return mute_; }

private:
    enum class sound { click, last_seconds, rest_over };
    void ask(sound which);
    void run();
    bool open_device();
    void close_device();

    const std::chrono::milliseconds quiet_spell_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::array<bool, 3> waiting_{};  // by sound, under lock_
    bool stopping_ = false;          // under lock_
    std::array<Mix_Chunk*, 3> chunks_{};  // by sound; only the sound's thread touches them
    std::atomic<bool> device_open_ = false;
    std::atomic<bool> mute_ = false;
    std::atomic<long> clicks_played_ = 0;
    // An SDL thread: SDL keeps per-thread state for each thread that calls
    // it, and lets go of it when one of its own threads ends.
    SDL_Thread* worker_ = nullptr;
};

// The click: a short decaying tone, as a WAV file in memory.
std::string click_wav();
// The cues, lower and longer than the click: a soft beep for each of the last
// three seconds, a rising pair of notes as the rest ends.
std::string cue_wav(rest_cue cue);

class local_clock final : public clock_source {
public:
    double now() override;
};

class overlay_dialog final : public question_dialog {
public:
    explicit overlay_dialog(overlays& shown) : shown_(shown) {}
    int ask(std::string_view prompt, int default_value) override {
        return shown_.ask(prompt, default_value);
    }
    bool take_answer(dialog_answer& answer) override { return shown_.take_answer(answer); }

private:
    overlays& shown_;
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

// The desktop's own notification of a reminder that came due.
class desktop_notifier {
public:
    virtual ~desktop_notifier() = default;
    // Returns at once, whatever the desktop does with it.
    virtual void notify(const reminder_entry& reminder) = 0;
};

// Runs a show that may be slow or never return (libnotify starts a session
// bus when there is none, and waits on D-Bus) on a thread of its own, so the
// frame loop never waits on it. Only the newest reminder waits for the
// thread. At quit the thread gets a moment to finish; one stuck in a call is
// left behind rather than holding the app open.
class background_notifier final : public desktop_notifier {
public:
    using show_function = std::function<void(const reminder_entry&)>;
    // Both run on the thread, finish once at its end.
    explicit background_notifier(show_function show, std::function<void()> finish = {},
                                 std::chrono::milliseconds grace_at_quit =
                                     std::chrono::milliseconds(200));
    ~background_notifier() override;
    background_notifier(const background_notifier&) = delete;
    background_notifier& operator=(const background_notifier&) = delete;

    void notify(const reminder_entry& reminder) override;

private:
    struct shared;  // with the thread, which may outlive this
    static void run(const std::shared_ptr<shared>& state);

    std::shared_ptr<shared> state_;
    std::chrono::milliseconds grace_;
    std::thread worker_;
};

// A desktop notification through libnotify, on a background_notifier.
std::unique_ptr<desktop_notifier> libnotify_notifier();

class desktop_reminders final : public notification_scheduler {
public:
    desktop_reminders(const std::filesystem::path& data_dir, overlays& shown,
                      std::unique_ptr<desktop_notifier> notifier = libnotify_notifier());
    // Waits for the look at the start, if it still runs.
    ~desktop_reminders() override = default;
    desktop_reminders(const desktop_reminders&) = delete;
    desktop_reminders& operator=(const desktop_reminders&) = delete;

    void schedule(double fire_time, std::string_view title, std::string_view body,
                  std::string_view data) override;
    // Every reminder still to come goes, as after a reset.
    void cancel_all();
    // Looks for the reminders that came due while the app was closed on a
    // thread of its own: those that piled up can make a long file, and the
    // start never waits on it. Without a thread to be had, looks here.
    void look_at_start(double now);
    // True until what the look at the start found has been shown.
    bool looking() const { return start_look_.valid(); }
    // Removes every reminder due at now and shows the one that fired last,
    // once as a banner and once on the desktop: those that piled up while
    // the app was closed all said it is time to train, and only the newest
    // is still news. Returns how many were due. While the look at the start
    // runs it does nothing and returns 0; once that look is done, it shows
    // what that look found.
    std::size_t show_due(double now);

private:
    struct look {
        due_reminders due;
        std::string trouble;
    };
    look look_at(double now);
    std::size_t show(const look& found);

    reminder_file file_;
    std::mutex file_mutex_;  // held by the look at the start while it runs
    overlays& shown_;
    std::unique_ptr<desktop_notifier> notifier_;
    std::string logged_trouble_;
    std::future<look> start_look_;  // last: waited for before the rest goes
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

class local_social final : public social_network {
public:
    local_social(const std::filesystem::path& data_dir, overlays& shown)
        : outbox_(data_dir), shown_(shown) {}
    void init() override {}
    pelmora::login_status login_status() override { return status_; }
    void request_login(const std::vector<std::string>& permissions) override;
    int send_request(std::string_view path, std::string_view method,
                     const post_fields& fields) override;
    post_outcome post_result(int request_id) override;

private:
    outbox_file outbox_;
    overlays& shown_;
    pelmora::login_status status_ = pelmora::login_status::idle;
    std::map<int, post_outcome> outcomes_;
    int next_request_ = 1;
};

class house_adverts final : public adverts {
public:
    explicit house_adverts(overlays& shown) : shown_(shown) {}
    void init(const std::vector<std::string>&) override {}
    void add_banner() override { shown_.show_banner(); }
    void load_interstitial() override;
    pelmora::interstitial_status interstitial_status() override { return status_; }
    void show_interstitial() override;
    // Once a frame: a loading interstitial is ready a few seconds later.
    void tick();

private:
    overlays& shown_;
    pelmora::interstitial_status status_ = pelmora::interstitial_status::idle;
    int frames_to_ready_ = 0;
};

// Every desktop service over one set of overlays and one data folder, with
// the save file given from outside. A reset, which deletes the save file,
// also takes back the reminders scheduled.
struct desktop_platform {
    desktop_platform(const std::filesystem::path& data_dir, settings_store& store)
        : dialog(shown), messages(shown), reminders(data_dir, shown), social(data_dir, shown),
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
