#pragma once

#include "app/launch_options.hpp"

namespace pelmora {

// Runs the app from options.script on the simulated platform, printing its
// events as JSON Lines on standard output. Returns the exit status: 0 at the
// end of the script, 2 for a bad script.
int run_headless(const launch_options& options);

}  // namespace pelmora
