#pragma once

#include "app/launch_options.hpp"

namespace pelmora {

// Runs the app in an SDL2 window until it is closed. Without a display it
// says so and runs the first-training-day demo headless instead. Returns the
// exit status.
int run_desktop(const launch_options& options);

}  // namespace pelmora
