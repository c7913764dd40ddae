#pragma once

#include "app/launch_options.hpp"

namespace pelmora {

// Runs the app in an SDL2 window until it is closed. Returns the exit status.
int run_desktop(const launch_options& options);

}  // namespace pelmora
