#include "training_day/set_screen.hpp"

#include <array>
#include <cmath>

#include "frame/layout.hpp"
#include "frame/number_text.hpp"
#include "frame/shell_texts.hpp"
#include "training_day/feedback_screen.hpp"
#include "training_day/rest_screen.hpp"
#include "storage/save_file.hpp"
#include "training_day/tutorial_screens.hpp"

namespace pelmora {
namespace {

constexpr open_band tutorial_band = middle_button_band;
constexpr open_band done_band = lower_button_band;

constexpr placed_text prompt{font_heading, centre_x, 285, "Please Complete"};
constexpr double count_y = 400;

// The exercise picture of set 1, 2 and 3.
constexpr std::array<image, 3> exercise_pictures = {image::img_1_200, image::img_2_200,
                                                    image::img_3_200};
constexpr double picture_y = 580;

constexpr std::array<placed_image, 2> buttons = {{
    {image::img_done, centre_x, lower_button_y},
    {image::img_tutorial, centre_x, middle_button_y},
}};

}  // namespace

void training_control_2::on_creation() {
    globals& values = global_values();
    values.dailytotal = values.set1 + values.set2 + values.set3;
}

void training_control_2::on_press(double, double y) {
    globals& values = global_values();
    if (armed() && done_band.holds(y)) {
        // One press finishes the set it was made on, and only that one.
        switch (values.set) {
            case 1: finish_set(values.set1, values.set2); break;
            case 2: finish_set(values.set2, values.set3); break;
            case 3:
                // The feedback screen records the day as it is created.
                create<training_control_4>();
                add_to_total(values.set3);
                break;
            default: break;  // no set under way: the screen only goes
        }
        destroy();
    }
    if (armed() && tutorial_band.holds(y)) open_tutorial();
    play_click();
}

// The rest countdown comes next, and after it the set screen for the next
// set; the finished set goes into the total after the swap.
void training_control_2::finish_set(int finished, int next) {
    globals& values = global_values();
    values.display = next;
    ++values.set;
    create<training_control_3>();
    add_to_total(finished);
}

// The stored total is re-read on every set, so it stays the sum of all sets
// ever finished; the global then holds what was stored, for the share post.
void training_control_2::add_to_total(int repetitions) {
    auto file = open_save_file();
    const double stored = file.read(save_file::total);
    const double before = std::isfinite(stored) ? stored : 0;
    global_values().total = before + repetitions;
    file.write(save_file::total, global_values().total);
}

void training_control_2::open_tutorial() {
    switch (global_values().set) {
        case 1: create<tutorial_control_1>(); break;
        case 2: create<tutorial_control_2>(); break;
        case 3: create<tutorial_control_3>(); break;
        default: return;  // no tutorial to show: stay on this set
    }
    destroy();
}

void training_control_2::press_areas(std::vector<open_box>& areas) const {
    areas.push_back({any_x, done_band});
    areas.push_back({any_x, tutorial_band});
}

// The repetitions it shows, for screen readers.
void training_control_2::tell(screen_facts& facts) const {
    facts.repetitions = global_values().display;
}

// The prompt and the count read as the set, its exercise and its count:
// the picture alone says which exercise it is.
void training_control_2::describe(std::vector<text_alternative>& out) const {
    const globals& values = global_values();
    const std::string set = whole_number_text(values.set);
    const std::string repetitions = whole_number_text(values.display);
    out.push_back({prompt.y, count_y,
                   fill(shell_text::set_of_sets, {{"set", set},
                                                  {"sets", "3"},
                                                  {"exercise", exercise_name(values.set)},
                                                  {"repetitions", repetitions}}),
                   std::nullopt,
                   {}});
}

void training_control_2::on_draw(canvas& canvas) {
    const globals& values = global_values();
    draw(canvas, prompt);
    canvas.set_font(font_big_number);
    canvas.number(centre_x, count_y, values.display);
    if (values.set >= 1 && values.set <= 3)
        canvas.image(exercise_pictures[static_cast<std::size_t>(values.set - 1)], 0, centre_x,
                     picture_y);
    for (const placed_image& button : buttons) draw(canvas, button);
}

}  // namespace pelmora
