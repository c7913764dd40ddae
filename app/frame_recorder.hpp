#pragma once

// What a headless run's screenshot needs from a renderer: the seam between
// the runner on the simulated platform and a backend that can draw. A build
// without a renderer runs without one; a desktop build plugs its renderer in.

#include <filesystem>
#include <optional>
#include <string>

#include "frame/canvas.hpp"

namespace pelmora {

// What the platform shows over the app's own drawing at that moment.
struct screen_overlays {
    bool banner = false;                  // the banner advert has been added
    std::optional<std::string> question;  // the prompt of the open question
    int question_default = 0;             // the value its field holds until the user types
    std::optional<std::string> message;   // the last message shown, if any
    // The draw list's op of the button keyboard focus is on, once a key has
    // been used; a press hides the ring again.
    std::optional<std::size_t> focused;
};

class frame_recorder {
public:
    virtual ~frame_recorder() = default;
    // Writes one frame as a PNG file. On failure, false with the reason in error.
    virtual bool write_png(const draw_list& draws, const screen_overlays& overlays,
                           const std::filesystem::path& file, std::string& error) = 0;
};

}  // namespace pelmora
