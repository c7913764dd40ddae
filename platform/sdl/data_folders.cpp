/*
 * Collects the candidate art folders from the environment, the executable's folder and build-time
 * constants, then picks one by looking for images on disk. The art, the demo script and the
 * installed check all go through pick_data_folder, so they agree on one place. Nothing is cached:
 * each call looks at the environment and the disk again.
 */
#include "platform/sdl/data_folders.hpp"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace pelmora::desktop {

namespace {

bool has_images(const std::filesystem::path& folder) {
    std::error_code ignored;
    // An empty path must be refused first, as joining it with "images" would test a folder in the
    // working directory. The error_code overload turns a failed lookup into false instead of an
    // exception.
    return !folder.empty() && std::filesystem::is_directory(folder / "images", ignored);
}

bool is_file(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(file, ignored);
}

std::filesystem::path executable_folder() {
    std::filesystem::path folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        // SDL hands over ownership of the string, so it is copied into the path and then freed. A
        // null result leaves the folder empty.
        SDL_free(base);
    }
    return folder;
}

}  // namespace

std::filesystem::path pick_data_folder(const data_places& places) {
    if (!places.chosen.empty()) return places.chosen;
    for (const std::filesystem::path* place : {&places.beside, &places.installed, &places.source_tree})
        if (has_images(*place)) return *place;
    return places.installed;
}

data_places this_binary_places() {
    data_places places;
    if (const char* chosen = std::getenv("PELMORA_ASSETS"); chosen && *chosen) places.chosen = chosen;
    // Without an executable folder both places stay empty, and has_images passes over them.
    if (const std::filesystem::path bin = executable_folder(); !bin.empty()) {
        places.beside = bin / "assets";
        places.installed = (bin / PELMORA_DATA_FROM_BINARY).lexically_normal();
    }
#ifdef PELMORA_SOURCE_ASSETS_DIR
    places.source_tree = PELMORA_SOURCE_ASSETS_DIR;
#endif
    return places;
}

std::filesystem::path find_assets_folder() { return pick_data_folder(this_binary_places()); }

bool runs_installed() {
    const data_places places = this_binary_places();
    // The last check is needed because pick_data_folder also returns the installed place when no
    // place has images.
    return places.chosen.empty() && !places.installed.empty() &&
           pick_data_folder(places) == places.installed && has_images(places.installed);
}

std::filesystem::path find_font_file(std::string_view face,
                                     const std::vector<std::filesystem::path>& font_folders,
                                     const std::filesystem::path& data_folder) {
    for (const std::filesystem::path& folder : font_folders)
        if (is_file(folder / face)) return folder / face;
    // The system's faces come before the bundled copy, which is used only when none of
    // font_folders has the face.
    if (const std::filesystem::path copy = data_folder / "fonts" / face; is_file(copy)) return copy;
    return font_folders.empty() ? data_folder / "fonts" / face : font_folders.front() / face;
}

std::vector<std::filesystem::path> system_font_folders() { return {PELMORA_FONT_DIR}; }

std::filesystem::path find_demo_script() {
    const std::filesystem::path beside_art = find_assets_folder() / "demo_first_day.script";
#ifdef PELMORA_SOURCE_DEMO_SCRIPT
    // The path in the source tree is returned without a check, so a missing script shows only when
    // it is opened.
    if (!is_file(beside_art)) return PELMORA_SOURCE_DEMO_SCRIPT;
#endif
    return beside_art;
}

}  // namespace pelmora::desktop
