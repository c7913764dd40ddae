#pragma once

// Screenshots of headless runs.
//
// Implements: the runner's frame recorder with the desktop renderer drawing
//   offscreen (software, no display needed): the frame's draw list, then the
//   overlays on show and the focus ring, as the window would show them, in
//   one theme (--theme).
// Lacks: the app bar's strip above the game area.

#include <memory>

#include "app/frame_recorder.hpp"
#include "platform/sdl/snapshot.hpp"

namespace pelmora::desktop {

class frame_pictures final : public frame_recorder {
public:
    explicit frame_pictures(theme shown = theme::light) : theme_(shown) {}

    bool write_png(const draw_list& draws, const screen_overlays& overlays,
                   const std::filesystem::path& file, std::string& error) override;

private:
    // Made at the first screenshot, so runs without one never start SDL.
    std::unique_ptr<snapshot> camera_;
    theme theme_;
};

}  // namespace pelmora::desktop
