/*
 * Sets up, draws and answers presses on the main menu. Creation puts the title and the next
 * workout time into the shared globals, and drawing reads the title back from there. The table of
 * bands drives both the handling of a press and the areas reported by press_areas, while the
 * pictures have a table of their own.
 */
#include "menu/start_control.hpp"

#include <array>

#include "frame/build_settings.hpp"
#include "frame/layout.hpp"
#include "storage/save_file.hpp"

namespace pelmora {
namespace {

constexpr std::string_view app_title = "Pelmora";

enum class menu_action { training, full_version, record, maker_page, more_apps, settings };

// The bounds of a band lie outside it: a press at y 674 starts training, but one at y 675 hits
// neither training nor full_version.
struct menu_button {
    open_box band;
    menu_action action;
};

// Tested in this order; they do not overlap, so one press acts on one at most.
constexpr std::array<menu_button, 6> menu_buttons = {{
    {{any_x, {600, 675}}, menu_action::training},
    {{any_x, {675, 745}}, menu_action::full_version},
    {{any_x, {745, 815}}, menu_action::record},
    {{{430, 1e300}, {815, 900}}, menu_action::maker_page},
    {{{-1e300, 230}, {815, 900}}, menu_action::more_apps},
    {{{235, 405}, {815, 900}}, menu_action::settings},
}};

constexpr placed_image icon{image::img_icon, centre_x, 450};

// These positions are not tied to the bands above, so a button that moves needs both tables
// changed. The settings picture at centre_x, for instance, sits midway in its band from 235 to
// 405.
constexpr std::array<placed_image, 6> button_images = {{
    {image::img_training, centre_x, 640},
    {image::img_fullversion, centre_x, 710},
    {image::img_record, centre_x, 780},
    {image::img_setting, centre_x, 850},
    {image::img_moreapps, 140, 850},
    {image::img_fb_icon, 500, 850},
}};

}  // namespace

void start_control::on_creation() {
    platform().power.screen_dim_off();
    globals& values = global_values();
    values.title = app_title;
    // The default is the moment of the read, so a fresh install shows today.
    auto file = open_save_file();
    values.nextworkout = file.read_number(save_file::programme_section, save_file::next_workout,
                                          platform().clock.now());
}

// Before the menu is armed a press only clicks. The click comes after the loop, so it also sounds
// for a press that hits no band.
void start_control::on_press(double x, double y) {
    if (armed()) {
        for (const menu_button& button : menu_buttons) {
            if (!button.band.holds(x, y)) continue;
            switch (button.action) {
                case menu_action::training: go_to_room(room::room_training); break;
                case menu_action::full_version:
                    platform().links.open_link(build_settings::full_version_link);
                    break;
                case menu_action::record: go_to_room(room::room_record); break;
                case menu_action::maker_page:
                    platform().links.open_link(build_settings::maker_page_link);
                    break;
                case menu_action::more_apps:
                    platform().links.open_link(platform().system.is_ios()
                                                   ? build_settings::more_apps_link_ios
                                                   : build_settings::more_apps_link);
                    break;
                case menu_action::settings: go_to_room(room::room_setting); break;
            }
        }
    }
    play_click();
}

// Hands out the same bands that on_press tests, so the two cannot drift apart.
void start_control::press_areas(std::vector<open_box>& areas) const {
    for (const menu_button& button : menu_buttons) areas.push_back(button.band);
}

void start_control::on_draw(canvas& canvas) {
    draw_title_line(canvas, global_values().title);
    canvas.image(icon.id, animation_frame(), icon.x, icon.y);
    for (const placed_image& button : button_images) draw(canvas, button);
}

}  // namespace pelmora
