#pragma once

#include <filesystem>
#include <optional>

#include "app/launch_options.hpp"

namespace pelmora::desktop {

// The first-training-day demo that the desktop plays headless when it has no
// display: the run's options and where its pictures go.
struct demo_run {
    launch_options options;  // headless, on a fresh data folder, the demo script
    std::filesystem::path pictures_folder;
};

// Makes a fresh data folder and the shots folder ($PELMORA_SHOTS, else shots/
// beside the executable, or beside the demo's data when installed) and says
// where both are. Nothing when either cannot be made; the reason is on
// standard error.
std::optional<demo_run> prepare_demo(const launch_options& given);

// Removes the demo's data folder once its run is over; the pictures are what
// the demo leaves.
void remove_demo_data(const demo_run& demo);

}  // namespace pelmora::desktop
