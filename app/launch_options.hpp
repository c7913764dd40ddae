#pragma once

#include <optional>
#include <string>

#include "frame/theme.hpp"

namespace pelmora {

enum class system_kind { desktop, ios, android };

// What the command line gives a run of the app.
struct launch_options {
    bool headless = false;
    std::string data_dir;  // empty: the platform's per-user data folder
    std::string script;    // headless: a file, or "-" for standard input
    system_kind system = system_kind::desktop;
    std::optional<double> now;  // the simulated clock at the first frame
    unsigned long long seed = 0;
    bool seed_given = false;
    // The theme the pictures (headless) or the window are painted in; none:
    // the window follows the system's preference, the pictures are light.
    std::optional<pelmora::theme> theme;
};

}  // namespace pelmora
