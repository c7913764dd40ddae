#include "platform/sdl/desktop.hpp"

#include <iostream>

namespace pelmora {

// FIXME: the window is being built; until then it says so.
int run_desktop(const launch_options&) {
    std::cerr << "pelmora: the desktop window is not built yet; run with --headless\n";
    return 1;
}

}  // namespace pelmora
