#include "platform/sdl/demo.hpp"

#include <SDL.h>
#include <stdlib.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/sdl/data_folders.hpp"
#include "platform/sdl/desktop_services.hpp"

namespace pelmora::desktop {

namespace {
// Beside the executable in a build folder; an installed executable's folder is
// the system's, so there the pictures go beside the demo's data.
std::filesystem::path shots_folder(const std::filesystem::path& demo_data) {
    if (const char* chosen = std::getenv("PELMORA_SHOTS"); chosen && *chosen) return chosen;
    if (runs_installed()) return demo_data / "shots";
    std::filesystem::path folder = "shots";
    if (char* base = SDL_GetBasePath()) {
        folder = std::filesystem::path(base) / "shots";
        SDL_free(base);
    }
    return folder;
}
}  // namespace

std::optional<demo_run> prepare_demo(const launch_options& given) {
    std::string fresh = (std::filesystem::temp_directory_path() / "pelmora-demo-XXXXXX").string();
    if (!mkdtemp(fresh.data())) {
        std::cerr << "pelmora: cannot make a data folder for the demo\n";
        return std::nullopt;
    }
    demo_run demo;
    demo.pictures_folder = std::filesystem::absolute(shots_folder(fresh));
    std::error_code failed;
    std::filesystem::create_directories(demo.pictures_folder, failed);
    if (failed) {
        std::cerr << "pelmora: cannot make " << demo.pictures_folder << ": " << failed.message()
                  << "\n";
        return std::nullopt;
    }

    demo.options = given;
    demo.options.headless = true;
    demo.options.data_dir = fresh;
    demo.options.script = find_demo_script().string();
    if (!demo.options.now) demo.options.now = local_clock().now();
    std::cerr << "pelmora: demo data folder " << fresh << ", screenshots in "
              << demo.pictures_folder.string() << "\n";
    return demo;
}

}  // namespace pelmora::desktop
