/*
 * Draws frames into a memory surface through SDL's software renderer, then saves that surface as
 * PNG or reads single pixels from it. The constructor builds surface, SDL renderer and app
 * renderer in turn, keeping the first failure's text. Each draw must come before the reads that
 * want its picture.
 */
#include "platform/sdl/snapshot.hpp"

#include <SDL_image.h>

namespace pelmora::desktop {

snapshot::snapshot(std::filesystem::path assets, int scale) {
    scale = std::max(scale, 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(design_width) * scale,
                                              static_cast<int>(design_height) * scale, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface_) target_ = SDL_CreateSoftwareRenderer(surface_);
    if (!target_) {
        ok_ = false;
        error_ = std::string("cannot draw offscreen: ") + SDL_GetError();
        return;
    }
    renderer_ = std::make_unique<renderer>(target_, std::move(assets));
    if (!renderer_->ok()) {
        ok_ = false;
        error_ = renderer_->error();
    }
}

snapshot::~snapshot() {
    // Released in reverse order of creation: left to the member's own destructor, renderer_ would
    // outlive the target_ it was given.
    renderer_.reset();
    if (target_) SDL_DestroyRenderer(target_);
    if (surface_) SDL_FreeSurface(surface_);
}

void snapshot::draw(const draw_list& frame, const scene& overlays) {
    if (!target_) return;
    renderer_->begin_frame(surface_->w, surface_->h);
    renderer_->draw(frame);
    renderer_->draw(overlays);
    renderer_->end_frame();
    // SDL may batch draw commands; flushing puts them into the surface, which is read directly
    // afterwards.
    SDL_RenderFlush(target_);
}

bool snapshot::write_png(const std::filesystem::path& file, std::string& error) const {
    if (!surface_) {
        error = error_;
        return false;
    }
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

std::uint32_t snapshot::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // pitch counts bytes, so the row is found before the cast to 32-bit pixels; the mask drops
    // alpha, 0xFF112233 giving 0x112233.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
}

}  // namespace pelmora::desktop
