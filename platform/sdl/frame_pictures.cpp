#include "platform/sdl/frame_pictures.hpp"

#include "platform/sdl/focus_ring.hpp"
#include "platform/sdl/overlays.hpp"

namespace pelmora::desktop {

bool frame_pictures::write_png(const draw_list& draws, const screen_overlays& shown,
                               const std::filesystem::path& file, std::string& error) {
    if (!camera_) camera_ = std::make_unique<snapshot>();
    if (!camera_->ok()) {
        error = camera_->error();
        return false;
    }
    overlays over;
    if (shown.banner) over.show_banner();
    // The field holds the question's default, as the dialog shows it.
    if (shown.question) over.ask(*shown.question, shown.question_default);
    if (shown.message) over.show_message(*shown.message);
    scene shown_over = over.draw(camera_->drawing());
    if (shown.focused) {
        scene ring;
        add_button_ring(ring, camera_->drawing(), draws, *shown.focused);
        shown_over.insert(shown_over.begin(), ring.begin(), ring.end());
    }
    camera_->draw(draws, shown_over);
    return camera_->write_png(file, error);
}

}  // namespace pelmora::desktop
