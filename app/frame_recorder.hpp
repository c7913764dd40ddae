#pragma once

// What a headless run's screenshot needs from a renderer: the seam between
// the runner on the simulated platform and a backend that can draw. A build
// without a renderer runs without one; a desktop build plugs its renderer in.

#include <filesystem>
#include <optional>
#include <string>

#include "app/overlays.hpp"
#include "frame/canvas.hpp"

namespace pelmora {

// What shows over the app's own drawing at that moment.
struct screen_overlays {
    const overlays* shown = nullptr;  // the overlays, as every shell shows them
    // Once a key has been used (a press hides the ring again): the draw
    // list's op of the button keyboard focus is on, or the control of the
    // overlay on show that has it.
    std::optional<std::size_t> focused;
    std::optional<std::size_t> focused_control;
};

class frame_recorder {
public:
    virtual ~frame_recorder() = default;
    // Writes one frame as a PNG file. On failure, false with the reason in error.
    virtual bool write_png(const draw_list& draws, const screen_overlays& overlays,
                           const std::filesystem::path& file, std::string& error) = 0;
};

}  // namespace pelmora
