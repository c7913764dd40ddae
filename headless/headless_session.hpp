#pragma once

// One run of the app on the simulated platform: the services over a given
// save-file store, the app's step (app/app_session.hpp), and the frame's own
// events (rooms, restarts), driven by script commands. A shell like the
// window and the page: it turns each command into one of the step's inputs
// and shows what the step hands out, the overlays and keyboard focus
// included, in its events, dumps and pictures. The headless runner and the
// screen tests share it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/app_session.hpp"
#include "app/frame_recorder.hpp"
#include "app/house_adverts.hpp"
#include "app/launch_options.hpp"
#include "app/overlays.hpp"
#include "frame/focus.hpp"
#include "headless/script.hpp"
#include "sim/sim_services.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/save_notice.hpp"

namespace pelmora::sim {

struct session_settings {
    system_kind system = system_kind::desktop;
    double now = 0;  // the clock at the first frame
    unsigned long long seed = 0;
    // Tests keep the events to look back at them; a run only streams them.
    bool keep_events = false;
    // What a screenshot's relative file name is relative to; empty, the
    // current folder.
    std::filesystem::path pictures_folder;
};

class headless_session : private frame_observer {
public:
    headless_session(settings_store& store, const session_settings& settings);
    ~headless_session() override;
    headless_session(const headless_session&) = delete;
    headless_session& operator=(const headless_session&) = delete;

    // Every event and dump, as it happens (the runner prints them).
    void set_output(std::function<void(const json&)> output);
    // Notes for the person running the script; standard error by default.
    void set_notes(std::function<void(const std::string&)> notes) { notes_ = std::move(notes); }
    void set_recorder(frame_recorder* recorder) { recorder_ = recorder; }
    // A save file that fails is told as the app tells it: one message until a
    // write succeeds again, and a save_failed event for every failure.
    void watch_saves(ini_file_store& store);

    // Opens the main menu, as at launch; part of the first frame.
    void launch();
    void run_frames(long long count);
    void run(const script_command& command);
    void run(const std::vector<script_command>& commands);

    json dump();
    screen_overlays overlays();

    // Keyboard focus as a key now finds it: the last frame's buttons, or the
    // controls of the overlay on show.
    const focus_model& focus() { return session_.focus(); }
    // A key: a press it makes is handed out in the next frame.
    void key(focus_key k) { session_.key(k); }

    sim_platform& platform() { return platform_; }
    // The app itself, for tests that hand presses straight to the screens.
    pelmora::app& app() { return session_.core(); }
    app_session& session() { return session_; }
    const pelmora::overlays& shown() const { return shown_; }
    const draw_list& last_frame() { return session_.frame().last_frame(); }

private:
    // What a screen reader was last told (empty: nothing, or it was emptied).
    std::string told_;
    void room_entered(room entered) override;
    void restarted() override;

    struct action_runner;
    struct overlay_question;

    sim_platform platform_;
    pelmora::overlays shown_;
    // What shows the simulated platform's question, banner and interstitial
    // among the overlays; the events are still the platform's.
    std::unique_ptr<overlay_question> question_;
    house_adverts house_{shown_};
    app_session session_;
    std::function<void(const json&)> output_;
    std::function<void(const std::string&)> notes_;
    frame_recorder* recorder_ = nullptr;
    std::filesystem::path pictures_folder_;
    std::unique_ptr<save_notice> saves_;
    ini_file_store* watched_ = nullptr;
};

}  // namespace pelmora::sim
