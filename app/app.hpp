#pragma once

#include "app/app_bar.hpp"
#include "frame/globals.hpp"
#include "frame/screen_frame.hpp"
#include "frame/services.hpp"

namespace pelmora {

// The app: its global values and its frame, with the rooms wired to their
// first screens. Every run (and every test) builds a fresh one.
class app {
public:
    explicit app(services& platform);

    // Opens the main menu, as at launch.
    void launch() { frame_.launch(); }
    void run_frame() { frame_.run_frame(); }
    void press(double x, double y) { frame_.queue_press(x, y); }

    // A button of the app bar, pressed between frames. History opens the
    // history view over the live screen at the end of the next frame; it
    // does nothing while the view is open.
    void press_app_bar(app_bar_action action);
    // Back from the history view (its Back button, or Escape); nothing when
    // it is not open.
    void back() { frame_.close_view(); }
    bool history_open() const { return frame_.view_open(); }
    // After a restore: the app starts again as at launch, at once, so every
    // screen reads the new save file.
    void restart_now() { frame_.restart_now(); }

    screen_frame& frame() { return frame_; }
    globals& values() { return values_; }

private:
    globals values_;
    screen_frame frame_;
};

}  // namespace pelmora
