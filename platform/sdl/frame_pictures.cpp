/*
 * Draws a frame with its overlays and focus ring offscreen and writes the picture as a PNG. The
 * first call makes the snapshot and sets its theme, and later calls draw with the same one. The
 * ring and overlays are gathered into one scene first, since a single draw takes both layers.
 */
#include "platform/sdl/frame_pictures.hpp"

#include "platform/sdl/focus_ring.hpp"
#include "platform/sdl/overlays.hpp"

namespace pelmora::desktop {

bool frame_pictures::write_png(const draw_list& draws, const screen_overlays& shown,
                               const std::filesystem::path& file, std::string& error) {
    if (!camera_) {
        camera_ = std::make_unique<snapshot>();
        if (camera_->ok()) camera_->drawing().show_theme(theme_);
    }
    // A snapshot that failed is kept, so each later call reports its error again without a new
    // try.
    if (!camera_->ok()) {
        error = camera_->error();
        return false;
    }
    scene over;
    // A screen's ring goes under the overlays; an overlay's over them.
    if (shown.focused) add_button_ring(over, camera_->drawing(), draws, *shown.focused);
    if (shown.shown) {
        const scene drawn =
            draw_overlays(*shown.shown, camera_->drawing(), camera_->drawing().shown_theme());
        over.insert(over.end(), drawn.begin(), drawn.end());
        const std::optional<overlay_view> view = shown.shown->view();
        if (shown.focused_control && view && *shown.focused_control < view->controls.size()) {
            const area& a = view->controls[*shown.focused_control].where;
            add_focus_ring(over, a.x, a.y, a.w, a.h, camera_->drawing().shown_theme());
        }
    }
    camera_->draw(draws, over);
    return camera_->write_png(file, error);
}

}  // namespace pelmora::desktop
