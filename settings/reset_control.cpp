/*
 * Draws the reset question and acts on its two button bands once the screen is armed: either band
 * restarts the app, the upper one after deleting the save file and setting nextworkout to the
 * present. A press anywhere else, or before arming, only clicks.
 */
#include "settings/reset_control.hpp"

#include "frame/layout.hpp"

namespace pelmora {
namespace {

constexpr open_band reset_everything_band = middle_button_band;
constexpr open_band main_menu_band = lower_button_band;

constexpr placed_image buttons[] = {
    {image::img_main_menu, centre_x, lower_button_y},
    {image::img_reset_everthing, centre_x, middle_button_y},
};

// Two lines joined by CR LF; the blank that ends the first counts in its
// centred width.
constexpr placed_text question{font_heading, centre_x, 380,
                               "Are You Sure \r\nYou Want To Reset Everything?"};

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
    // Also reached after restart(), and the tests expect this click in the log before the restart.
    play_click();
}

// Has to list the bands on_press tests; x is open because on_press ignores it.
void reset_control::press_areas(std::vector<open_box>& areas) const {
    areas.push_back({any_x, reset_everything_band});
    areas.push_back({any_x, main_menu_band});
}

void reset_control::on_draw(canvas& canvas) {
    draw_title_line(canvas, global_values().title);
    for (const placed_image& button : buttons) draw(canvas, button);
    draw(canvas, question);
}

}  // namespace pelmora
