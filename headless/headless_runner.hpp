#pragma once

#include <filesystem>

#include "app/frame_recorder.hpp"
#include "app/launch_options.hpp"

namespace pelmora {

// Runs the app from options.script on the simulated platform, as fast as it
// can, printing its events as JSON Lines on standard output. A recorder, if
// given, writes the script's screenshots, their relative names taken in
// pictures_folder (empty: the current folder). Returns the exit status: 0 at
// the end of the script, 2 for a bad script or data folder, 1 when another
// run holds the data folder, for a run that stopped or whose events could not
// be written.
int run_headless(const launch_options& options, frame_recorder* recorder = nullptr,
                 const std::filesystem::path& pictures_folder = {});

}  // namespace pelmora
