#pragma once

#include "app/launch_options.hpp"

namespace pelmora {

// Runs the first-training-day demo headless: a fresh data folder, the
// app's own pictures of every screen into the shots folder ($PELMORA_SHOTS,
// else shots/ beside the executable). Returns the exit status.
int run_demo(const launch_options& options);

}  // namespace pelmora
