#include "platform/sdl/frame_pictures.hpp"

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
    if (shown.question) {
        over.ask(*shown.question, 0);
        // The simulated dialog keeps no default: show the field empty.
        over.key({key_press::backspace, 0});
    }
    if (shown.message) over.show_message(*shown.message);
    camera_->draw(draws, over.draw(camera_->drawing()));
    return camera_->write_png(file, error);
}

}  // namespace pelmora::desktop
