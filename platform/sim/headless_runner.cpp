#include "platform/sim/headless_runner.hpp"

#include <iostream>

namespace pelmora {

// FIXME: the runner is being built; until then it says so.
int run_headless(const launch_options&) {
    std::cerr << "pelmora: the headless runner is not built yet\n";
    return 1;
}

}  // namespace pelmora
