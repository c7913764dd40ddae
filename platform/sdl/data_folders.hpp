#pragma once

// Where the desktop app finds what it reads at run time: the art, the fonts
// and the first-day demo script.
//
// Implements: one order of places for every layout the binary runs from: an
//   installed prefix (bin/pelmora beside share/pelmora), the build folder, the
//   source tree; the system's DejaVu faces, else copies in the data folder.
// Lacks: fontconfig lookups; the faces are found by file name in known folders.

#include <filesystem>
#include <string_view>
#include <vector>

namespace pelmora::desktop {

// The places the art may be, in the order they are tried.
struct data_places {
    std::filesystem::path chosen;        // $PELMORA_ASSETS; empty when unset
    std::filesystem::path beside;        // an assets folder beside the executable
    std::filesystem::path installed;     // the prefix's share/pelmora
    std::filesystem::path source_tree;   // the checkout the binary was built from; may be empty
};

// The first place that holds an images folder; the chosen one wins even
// without. When none does, the installed place, so that a message about a
// missing file names where an installed app looks.
std::filesystem::path pick_data_folder(const data_places& places);

// The places for this binary.
data_places this_binary_places();

// Where the art is for this binary.
std::filesystem::path find_assets_folder();

// True when the binary runs from an installed prefix: its art is the
// prefix's, not the build's or the checkout's.
bool runs_installed();

// The file of a font face: the first folder of font_folders that has it, else
// the data folder's fonts/ (where a build for a system without DejaVu puts
// copies), else the path in the first folder, for the message.
std::filesystem::path find_font_file(std::string_view face,
                                     const std::vector<std::filesystem::path>& font_folders,
                                     const std::filesystem::path& data_folder);

// The system's font folders for this build.
std::vector<std::filesystem::path> system_font_folders();

// The first-training-day script the desktop plays without a display.
std::filesystem::path find_demo_script();

}  // namespace pelmora::desktop
