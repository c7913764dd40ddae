/*
 * Sets up a throwaway run: a new temporary data folder, a folder for the pictures, and the
 * caller's options with the demo's own laid over them. prepare_demo creates the folders and
 * remove_demo_data deletes the data folder, both on a failed setup and, by the caller, after the
 * run. The pictures folder is never deleted here.
 */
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
// A fresh folder of the system's temporary ones; empty when none can be made.
std::filesystem::path fresh_temporary_folder(const char* pattern) {
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable copy of the
    // pattern, and the finished path is read back from that same string.
    std::string made = (std::filesystem::temp_directory_path() / pattern).string();
    return mkdtemp(made.data()) ? std::filesystem::path(made) : std::filesystem::path();
}

// Beside the executable in a build folder; an installed executable's folder is
// the system's, so there the pictures get a temporary folder of their own,
// which outlives the demo's data.
std::filesystem::path shots_folder() {
    if (const char* chosen = std::getenv("PELMORA_SHOTS"); chosen && *chosen) return chosen;
    if (runs_installed()) return fresh_temporary_folder("pelmora-demo-shots-XXXXXX");
    // Kept when SDL cannot name the executable's folder; prepare_demo then makes it absolute
    // against the working directory.
    std::filesystem::path folder = "shots";
    if (char* base = SDL_GetBasePath()) {
        folder = std::filesystem::path(base) / "shots";
        SDL_free(base);
    }
    return folder;
}
}  // namespace

std::optional<demo_run> prepare_demo(const launch_options& given) {
    const std::filesystem::path fresh = fresh_temporary_folder("pelmora-demo-XXXXXX");
    if (fresh.empty()) {
        std::cerr << "pelmora: cannot make a data folder for the demo\n";
        return std::nullopt;
    }
    demo_run demo;
    // Set before anything else can fail, so that remove_demo_data below has the folder to delete.
    demo.options.data_dir = fresh;
    std::error_code failed;
    const std::filesystem::path pictures = shots_folder();
    if (!pictures.empty()) demo.pictures_folder = std::filesystem::absolute(pictures, failed);
    // An existing folder is no error, so a second run can reuse the same shots folder.
    if (!failed && !pictures.empty())
        std::filesystem::create_directories(demo.pictures_folder, failed);
    if (failed || pictures.empty()) {
        std::cerr << "pelmora: cannot make a folder for the demo's pictures"
                  << (failed ? ": " + failed.message() : std::string()) << "\n";
        remove_demo_data(demo);
        return std::nullopt;
    }

    // This copy overwrites every option, the data folder set above included, so the demo's own
    // values must follow it. A data folder or script given by the caller is replaced, while a
    // given time is kept and the local clock only fills a missing one.
    demo.options = given;
    demo.options.headless = true;
    demo.options.data_dir = fresh;
    demo.options.script = find_demo_script().string();
    if (!demo.options.now) demo.options.now = local_clock().now();
    std::cerr << "pelmora: demo data folder " << fresh.string() << " (removed at the end), screenshots in "
              << demo.pictures_folder.string() << "\n";
    return demo;
}

void remove_demo_data(const demo_run& demo) {
    // Deletes the whole tree under data_dir, so it must only get a demo_run from prepare_demo,
    // never one holding a user's folder. A failed removal is passed over silently.
    std::error_code ignored;
    std::filesystem::remove_all(demo.options.data_dir, ignored);
}

}  // namespace pelmora::desktop
