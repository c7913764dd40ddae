#include "training_day/feedback_screen.hpp"

#include <array>
#include <cmath>

#include "frame/date_time.hpp"
#include "frame/layout.hpp"
#include "plan/adaptation.hpp"
#include "training_day/outcome_screens.hpp"
#include "training_day/reminder_sayings.hpp"
#include "training_day/save_keys.hpp"

namespace pelmora {
namespace {

constexpr std::string_view reminder_title = "Time to Workout!";
constexpr std::string_view reminder_data = "daily_reward";
constexpr double days_to_next_workout = 1;
constexpr double days_to_reminder = 2;

// A count of days the app could have written; anything else (a hand-edited
// file) reads as none, so the history key is always a whole number.
constexpr double largest_day_count = 1e9;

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

double day_count_read(double stored) {
    const bool usable = stored >= 0 && stored < largest_day_count && std::trunc(stored) == stored;
    return usable ? stored : 0;
}

}  // namespace

void training_control_4::on_creation() {
    record_the_day();
    schedule_reminder();
}

void training_control_4::record_the_day() {
    using namespace save_keys;
    globals& values = global_values();
    const double now = platform().clock.now();
    auto save_file = open_save_file();
    const double days_before = day_count_read(save_file.read_number(programme_section, day, 0));
    values.nextworkout = now + days_to_next_workout;
    save_file.write_number(programme_section, day, days_before + 1);
    save_file.write_number(programme_section, next_workout, values.nextworkout);
    // The day's history goes under the count of the days before it.
    const std::string key = whole_number_text(days_before);
    save_file.write_text(date_section, key, date_text(now));
    save_file.write_number(dailytotal_section, key, values.dailytotal);
    // The share post states the count just stored.
    values.daysfollowed = days_before + 1;
}

void training_control_4::schedule_reminder() {
    const double fire_time = platform().clock.now() + days_to_reminder;
    const std::string_view saying =
        reminder_sayings[platform().random.pick(reminder_sayings.size()) %
                         reminder_sayings.size()];
    platform().notifications.schedule(fire_time, reminder_title, saying, reminder_data);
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
        auto save_file = open_save_file();
        save_file.write_number(save_keys::programme_section, save_keys::progress,
                               next->next_code);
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

void training_control_4::on_draw(canvas& canvas) {
    draw_title_line(canvas, global_values().title);
    draw(canvas, explanation);
    for (const rating_button& button : rating_buttons)
        canvas.image(button.id, 0, centre_x, button.y);
}

}  // namespace pelmora
