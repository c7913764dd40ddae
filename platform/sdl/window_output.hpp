#pragma once

// Where the window's pixels are drawn and how they reach the screen.
//
// Implements: the window's own surface (on X11 a shared-memory image) drawn
//   by SDL's software renderer, which keeps its pixels between updates, so
//   only the areas that changed are drawn and sent, and an exposed window is
//   sent again without drawing; where the video driver has no such surface,
//   SDL's renderer for the window (OpenGL or another), whose back buffer is
//   lost at every present, so every update draws the whole picture.
//   PELMORA_WINDOW_OUTPUT=renderer chooses the second where both exist.
// Lacks: vsync (the frames are paced by the frame clock, and nothing moves
//   faster than the frames).

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/renderer.hpp"

namespace pelmora::desktop {

class window_output {
public:
    // Opens drawing into window, which the caller keeps alive; the renderer
    // finds its art in assets and fits the design space below a strip of
    // strip_units design units.
    window_output(SDL_Window* window, std::filesystem::path assets, double strip_units = 0);
    ~window_output();
    window_output(const window_output&) = delete;
    window_output& operator=(const window_output&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    renderer& drawing() { return *drawing_; }
    // True when what was drawn stays in the output after it is shown.
    bool keeps_pixels() const { return surface_ != nullptr; }
    // "software surface" or the name of SDL's renderer.
    std::string name() const;
    void output_size(int& width, int& height) const;

    // After the window changed size: a new surface is taken where the pixels
    // are kept. Returns false when nothing could be drawn any more.
    bool window_resized();
    // Shows what was drawn: area, or everything when whole.
    void show(const pixel_rect& area, bool whole);
    // The screen lost the window's pixels. True when they were sent again;
    // false when they are to be drawn again first.
    bool show_again();

private:
    bool use_surface();

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // owned by the window
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<renderer> drawing_;
    bool ok_ = true;
    std::string error_;
};

}  // namespace pelmora::desktop
