/*
 * Draws the screens that end a training day and answers their presses. The three classes share
 * this press and draw code, and each constructor hands outcome_screen its own constant page. A
 * page is a text plus a table of buttons, and that one table decides what is drawn, which presses
 * act and which areas are reported.
 */
#include "training_day/outcome_screens.hpp"

#include <span>
#include <string>

#include "frame/build_settings.hpp"
#include "frame/catalogue.hpp"
#include "frame/layout.hpp"
#include "share/facebook_init.hpp"

namespace pelmora {

// Each value needs its case in the switch of on_press; a button without one would be drawn but
// only click.
enum class outcome_action { full_version, share, to_record };

struct outcome_button {
    // The band decides which presses count, y where the image is drawn; nothing ties the two
    // together, so move both.
    open_band band;
    outcome_action action;
    image id;
    double y;
};

// The text is drawn as one text; where it names the level, the level just
// finished stands in for its {level}.
struct outcome_page {
    std::string_view text;
    bool names_level;
    // The span does not own its buttons, so the arrays behind it need static lifetime, as those
    // below have.
    std::span<const outcome_button> buttons;
};

namespace {

constexpr double text_y = 350;

constexpr outcome_button day_done_buttons[] = {
    {middle_button_band, outcome_action::full_version, image::img_fullversion, middle_button_y},
    {lower_button_band, outcome_action::to_record, image::img_continue, lower_button_y},
};

constexpr outcome_button completion_buttons[] = {
    {upper_button_band, outcome_action::full_version, image::img_fullversion, upper_button_y},
    {middle_button_band, outcome_action::share, image::img_fb, middle_button_y},
    {lower_button_band, outcome_action::to_record, image::img_continue, lower_button_y},
};

constexpr outcome_page day_done_page{
    "You're done for today!\r\n"
    "Your feedback has been stored to adapt the program\r\n"
    "to your preferences. Remember to take a day of rest\r\n"
    "before your next training day.\r\n"
    "\r\n"
    "To SPEED UP your progress, download our FULL version.",
    false, day_done_buttons};

constexpr outcome_page level_complete_page{
    "Congratulations! \r\n"
    "You've already completed Level {level} !\r\n"
    "To SPEED UP your progress, download our FULL version.",
    true, completion_buttons};

constexpr outcome_page programme_complete_page{
    "Congratulations! \r\n"
    "You have justed completed our 8 level program.\r\n"
    "To continue training, download our FULL version.",
    false, completion_buttons};

}  // namespace

training_control_5::training_control_5() : outcome_screen(day_done_page) {}
training_control_6::training_control_6() : outcome_screen(level_complete_page) {}
training_control_7::training_control_7() : outcome_screen(programme_complete_page) {}

// Only y is tested, so a button answers across the full width. A press before arming, or outside
// the bands, just clicks.
void outcome_screen::on_press(double, double y) {
    if (armed()) {
        for (const outcome_button& button : page_.buttons) {
            if (!button.band.holds(y)) continue;
            switch (button.action) {
                case outcome_action::full_version:
                    platform().links.open_link(build_settings::full_version_link);
                    break;
                case outcome_action::share: create<Facebook_Init>(); break;
                case outcome_action::to_record:
                    // A poster that has not posted yet posts nothing.
                    go_to_room(room::room_record);
                    destroy_all<Facebook_Init>();
                    break;
            }
        }
    }
    play_click();
}

// Uses the same bands that on_press tests, so both agree on where a press acts; arming is not
// considered here.
void outcome_screen::press_areas(std::vector<open_box>& areas) const {
    for (const outcome_button& button : page_.buttons) areas.push_back({any_x, button.band});
}

void outcome_screen::on_draw(canvas& canvas) {
    draw_title_line(canvas, global_values().title);
    // The translation is looked up while {level} is still in the text, so the lookup does not vary
    // with the level; untranslated, level 3 then gives "completed Level 3 !".
    const std::string text =
        page_.names_level
            ? fill_text(translated(page_.text), {{"level", std::to_string(global_values().level)}})
            : std::string(page_.text);
    draw_text(canvas, font_body, centre_x, text_y, text);
    for (const outcome_button& button : page_.buttons)
        canvas.image(button.id, 0, centre_x, button.y);
}

}  // namespace pelmora
