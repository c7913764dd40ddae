#include "platform/sdl/demo.hpp"

#include <SDL.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/sdl/data_folders.hpp"
#include "platform/sdl/desktop_services.hpp"
#include "platform/sdl/frame_pictures.hpp"
#include "platform/sim/headless_runner.hpp"

namespace pelmora {

namespace {
// Beside the executable in a build folder; an installed executable's folder is
// the system's, so there the pictures go beside the demo's data.
std::filesystem::path shots_folder(const std::filesystem::path& demo_data) {
    if (const char* chosen = std::getenv("PELMORA_SHOTS"); chosen && *chosen) return chosen;
    if (desktop::runs_installed()) return demo_data / "shots";
    std::filesystem::path folder = "shots";
    if (char* base = SDL_GetBasePath()) {
        folder = std::filesystem::path(base) / "shots";
        SDL_free(base);
    }
    return folder;
}
}  // namespace

int run_demo(const launch_options& given) {
    std::string fresh = (std::filesystem::temp_directory_path() / "pelmora-demo-XXXXXX").string();
    if (!mkdtemp(fresh.data())) {
        std::cerr << "pelmora: cannot make a data folder for the demo\n";
        return 1;
    }
    const std::filesystem::path shots = std::filesystem::absolute(shots_folder(fresh));
    std::error_code failed;
    std::filesystem::create_directories(shots, failed);
    if (failed) {
        std::cerr << "pelmora: cannot make " << shots << ": " << failed.message() << "\n";
        return 1;
    }

    launch_options options = given;
    options.headless = true;
    options.data_dir = fresh;
    options.script = desktop::find_demo_script().string();
    if (!options.now) options.now = desktop::local_clock().now();
    std::cerr << "pelmora: demo data folder " << fresh << ", screenshots in " << shots.string()
              << "\n";

    // The script names its pictures relative to the shots folder.
    const std::filesystem::path before = std::filesystem::current_path(failed);
    std::filesystem::current_path(shots, failed);
    if (failed) {
        std::cerr << "pelmora: cannot work in " << shots.string() << ": " << failed.message() << "\n";
        return 1;
    }
    desktop::frame_pictures pictures;
    const int status = run_headless(options, &pictures);
    std::filesystem::current_path(before, failed);
    return status;
}

}  // namespace pelmora
