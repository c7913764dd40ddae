#include "settings/reset_control.hpp"

#include "frame/bands.hpp"

namespace pelmora {
namespace {

constexpr open_band reset_everything_band{700, 800};
constexpr open_band main_menu_band{800, 900};

// Two lines joined by CR LF; the blank that ends the first counts in its
// centred width.
constexpr std::string_view question = "Are You Sure \r\nYou Want To Reset Everything?";

}  // namespace

void reset_control::on_press(double, double y) {
    if (armed()) {
        if (reset_everything_band.holds(y)) {
            platform().store.delete_file();
            global_values().nextworkout = platform().clock.now();
            restart();
        }
        if (main_menu_band.holds(y)) restart();
    }
    play_click();
}

void reset_control::on_draw(canvas& canvas) {
    canvas.set_colour(text_colour::black);
    canvas.set_align(text_align::center);
    canvas.set_font(font_title);
    canvas.text(320, 230, global_values().title);

    canvas.image(image::img_main_menu, 0, 320, 850);
    canvas.image(image::img_reset_everthing, 0, 320, 750);

    canvas.set_font(font_heading);
    canvas.text(320, 380, question);
}

}  // namespace pelmora
