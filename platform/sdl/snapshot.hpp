#pragma once

// Offscreen pictures of a frame, for headless runs and tests.
//
// Implements: the desktop renderer drawing into a 640 × 1136 surface through
//   SDL's software renderer (no window, no video driver, no GPU), the pixels
//   read back directly, PNG files through SDL_image.
// Lacks: other output sizes than one pixel per design unit and its multiples.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/canvas.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/scene.hpp"

namespace pelmora::desktop {

class snapshot {
public:
    explicit snapshot(std::filesystem::path assets = find_assets_folder(), int scale = 1);
    ~snapshot();
    snapshot(const snapshot&) = delete;
    snapshot& operator=(const snapshot&) = delete;

    // False when SDL or a font failed; error() says what.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Draws a frame with the overlays over it; the pixels stay until the next.
    void draw(const draw_list& frame, const scene& overlays = {});
    bool write_png(const std::filesystem::path& file, std::string& error) const;

    // The colour of a pixel of the last picture, 0xRRGGBB.
    std::uint32_t pixel(int x, int y) const;
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    renderer& drawing() { return *renderer_; }

private:
    bool ok_ = true;
    std::string error_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<renderer> renderer_;
};

}  // namespace pelmora::desktop
