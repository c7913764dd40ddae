#pragma once

#include <functional>

#include "app/launch_options.hpp"

namespace pelmora {

// Runs the app in an SDL2 window until it is closed. Without a display it
// says so and runs without_display instead (the command line plays the
// first-training-day demo headless). Returns the exit status.
int run_desktop(const launch_options& options, const std::function<int()>& without_display);

}  // namespace pelmora
