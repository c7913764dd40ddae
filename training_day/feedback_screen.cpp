#include "training_day/feedback_screen.hpp"

#include <algorithm>
#include <array>

#include "frame/date_time.hpp"
#include "frame/layout.hpp"
#include "plan/adaptation.hpp"
#include "storage/save_file.hpp"
#include "frame/catalogue.hpp"
#include "training_day/outcome_screens.hpp"
#include "training_day/reminder_sayings.hpp"

namespace pelmora {
namespace {

constexpr std::string_view reminder_title = "Time to Workout!";
constexpr std::string_view reminder_data = "daily_reward";
constexpr double days_to_next_workout = 1;
constexpr double days_to_reminder = 2;

constexpr placed_text explanation{font_body, centre_x, 350,
                                  "Just like a real personal trainer,\r\n"
                                  "the app adjusts the exercise regimen based on \r\n"
                                  "how taxing you think the workout was, \r\n"
                                  "which you just completed"};

struct rating_button {
    half_open_band band;
    rating given;
    image id;
    double y;
};

constexpr std::array<rating_button, 3> rating_buttons = {{
    {{600, 700}, rating::too_hard, image::img_too_hard, upper_button_y},
    {{700, 800}, rating::just_right, image::img_just_right, middle_button_y},
    {{800, 900}, rating::too_easy, image::img_too_easy, lower_button_y},
}};
// Presses at or above this line, on the title or the text, rate nothing.
constexpr double ratings_top = 600;

}  // namespace

void training_control_4::on_creation() {
    record_the_day();
    schedule_reminder();
}

void training_control_4::record_the_day() {
    globals& values = global_values();
    const double now = platform().clock.now();
    auto file = open_save_file();
    // The day's history goes under the count of the days before it, unless
    // that count is damaged or its key is taken: no day is written over.
    const save_file::history_slot slot = save_file::next_history_slot(file);
    values.nextworkout = now + days_to_next_workout;
    file.write(save_file::day, static_cast<double>(slot.days_after));
    file.write_number(save_file::programme_section, save_file::next_workout, values.nextworkout);
    if (slot.index) {
        const std::string key = save_file::history_key(*slot.index);
        file.write_text(save_file::date_section, key, date_text(now));
        file.write_number(save_file::dailytotal_section, key, values.dailytotal);
    }
    // The share post states the count just stored.
    values.daysfollowed = static_cast<double>(slot.days_after);
}

void training_control_4::schedule_reminder() {
    const double fire_time = platform().clock.now() + days_to_reminder;
    const std::string_view saying =
        reminder_sayings[platform().random.pick(reminder_sayings.size()) %
                         reminder_sayings.size()];
    platform().notifications.schedule(fire_time, translated(reminder_title), translated(saying),
                                      reminder_data);
}

void training_control_4::on_press(double, double y) {
    if (armed() && y > ratings_top) {
        for (const rating_button& button : rating_buttons)
            if (button.band.holds(y)) rate(button.given);
    }
    play_click();
}

void training_control_4::rate(rating given) {
    const auto next = adapt_progress(global_values().progress, given);
    if (next) {
        auto file = open_save_file();
        file.write(save_file::progress, next->next_code);
    }
    // A hand-edited position has no next one: nothing is stored, and the day
    // ends as any other, so the user is never left without a screen.
    switch (next ? next->result : outcome::day_done) {
        case outcome::day_done: create<training_control_5>(); break;
        case outcome::level_complete: create<training_control_6>(); break;
        case outcome::programme_complete: create<training_control_7>(); break;
    }
    destroy();
}

void training_control_4::press_areas(std::vector<open_box>& areas) const {
    // Presses at ratings_top itself rate nothing, so each band is open there.
    for (const rating_button& button : rating_buttons)
        areas.push_back({any_x, {std::max(button.band.low, ratings_top), button.band.high}});
}

void training_control_4::on_draw(canvas& canvas) {
    draw_title_line(canvas, global_values().title);
    draw(canvas, explanation);
    for (const rating_button& button : rating_buttons)
        canvas.image(button.id, 0, centre_x, button.y);
}

}  // namespace pelmora
