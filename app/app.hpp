#pragma once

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

    screen_frame& frame() { return frame_; }
    globals& values() { return values_; }

private:
    globals values_;
    screen_frame frame_;
};

}  // namespace pelmora
