/*
 * Draws a window either through a software renderer on its own surface or through an SDL renderer,
 * and brings the result to the screen. A non-null surface_ marks the first way, and the later
 * methods branch on it. Drawing goes through drawing_, then show; after a size change
 * window_resized must run before the next drawing, because the old surface is no longer valid.
 */
#include "platform/sdl/window_output.hpp"

#include <cstdlib>
#include <string_view>

namespace pelmora::desktop {

namespace {

bool surface_wanted() {
    const char* chosen = std::getenv("PELMORA_WINDOW_OUTPUT");
    return !chosen || std::string_view(chosen) != "renderer";
}

}  // namespace

window_output::window_output(SDL_Window* window, std::filesystem::path assets,
                             double strip_units)
    : window_(window) {
    // The window's own memory, not a texture of a GPU renderer in disguise:
    // SDL would otherwise start OpenGL to show a window's surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A surface that can't be had falls through to SDL's own choice of renderer, then to its
    // software one.
    if (!surface_wanted() || !use_surface()) {
        target_ = SDL_CreateRenderer(window_, -1, 0);
        if (!target_) target_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!target_) {
        ok_ = false;
        error_ = std::string("cannot draw in the window: ") + SDL_GetError();
        return;
    }
    drawing_ = std::make_unique<renderer>(target_, std::move(assets), strip_units);
    if (!drawing_->ok()) {
        ok_ = false;
        error_ = drawing_->error();
    }
}

// Textures made through target_ must go before it does. The surface is left alone, as the window
// owns it.
window_output::~window_output() {
    drawing_.reset();
    if (target_) SDL_DestroyRenderer(target_);
}

// Expects target_ to be null on entry, since a stale one would pass for success. If only the
// renderer fails, surface_ is cleared so that it still tells which way is in use.
bool window_output::use_surface() {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_) target_ = SDL_CreateSoftwareRenderer(surface_);
    if (!target_) surface_ = nullptr;
    return target_ != nullptr;
}

std::string window_output::name() const {
    if (surface_) return "software surface";
    SDL_RendererInfo info{};
    if (target_ && SDL_GetRendererInfo(target_, &info) == 0 && info.name) return info.name;
    return "none";
}

void window_output::output_size(int& width, int& height) const {
    width = height = 0;
    if (surface_) {
        width = surface_->w;
        height = surface_->h;
    } else if (target_) {
        SDL_GetRendererOutputSize(target_, &width, &height);
    }
}

// An SDL renderer follows the window's size by itself, so only the surface needs replacing.
bool window_output::window_resized() {
    if (!surface_) return target_ != nullptr;
    // The old surface goes when the new one is taken: the textures made
    // through its renderer go first, then the renderer.
    drawing_->retarget(nullptr);
    SDL_DestroyRenderer(target_);
    target_ = nullptr;
    if (!use_surface()) {
        ok_ = false;
        error_ = std::string("cannot draw in the resized window: ") + SDL_GetError();
        return false;
    }
    drawing_->retarget(target_);
    return true;
}

void window_output::show(const pixel_rect& area, bool whole) {
    if (!surface_) {
        SDL_RenderPresent(target_);
        return;
    }
    // SDL may still hold queued drawing commands; they must reach the surface before its pixels
    // are sent.
    SDL_RenderFlush(target_);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!area.empty()) {
        const SDL_Rect sent{area.x, area.y, area.w, area.h};
        SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
    }
}

bool window_output::show_again() {
    if (!surface_) return false;
    SDL_UpdateWindowSurface(window_);
    return true;
}

}  // namespace pelmora::desktop
