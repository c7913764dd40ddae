#include "training_day/rest_screen.hpp"

#include <array>

#include "frame/layout.hpp"
#include "plan/programme.hpp"
#include "training_day/set_screen.hpp"

namespace pelmora {
namespace {

constexpr int tick_timer = 0;
constexpr int frames_per_unit = 30;
// Only a hand-edited position has no rest of its own; it rests as day 1.
constexpr int fallback_rest = 60;

constexpr open_band continue_band = lower_button_band;

constexpr std::array<placed_text, 2> labels = {{
    {font_heading, centre_x, 385, "Now Rest For"},
    {font_heading, centre_x, 630, "Seconds"},
}};
constexpr double count_y = 480;
constexpr placed_image continue_button{image::img_continue, centre_x, lower_button_y};

}  // namespace

void training_control_3::on_creation() {
    timer = rest_value(global_values().progress).value_or(fallback_rest);
    set_timer(tick_timer, frames_per_unit);
}

void training_control_3::on_timer(int which) {
    if (which != tick_timer) return;
    --timer;
    // The tick that reaches 0 opens the next set at once, so 0 is never shown.
    if (timer <= 0) {
        next_set();
        return;
    }
    set_timer(tick_timer, frames_per_unit);
}

void training_control_3::on_press(double, double y) {
    if (armed() && continue_band.holds(y)) next_set();
    play_click();
}

void training_control_3::next_set() {
    destroy();
    create<training_control_2>();
}

void training_control_3::press_areas(std::vector<open_box>& areas) const {
    areas.push_back({any_x, continue_band});
}

// The number it shows, for the cues of the last seconds and for screen
// readers, and how long each number shows, for the cues planned ahead.
void training_control_3::tell(screen_facts& facts) const {
    facts.countdown = timer;
    facts.countdown_unit_frames = frames_per_unit;
}

void training_control_3::on_draw(canvas& canvas) {
    draw(canvas, labels[0]);
    canvas.set_font(font_big_number);
    canvas.number(centre_x, count_y, timer);
    draw(canvas, labels[1]);
    draw(canvas, continue_button);
}

}  // namespace pelmora
