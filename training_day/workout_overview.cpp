/*
 * Loads the saved position into the shared globals, derives today's workout from it and shows it,
 * with one way on to the sets and one back to the start room. Creation reads the save file, and
 * each step recomputes the globals, so drawing only reads them. On a first run the placement
 * question is asked at creation; its answer arrives separately and replaces the stored position,
 * which the next step's recompute then works from.
 */
#include "training_day/workout_overview.hpp"

#include <array>
#include <string>

#include "frame/catalogue.hpp"
#include "frame/layout.hpp"
#include "plan/programme.hpp"
#include "storage/save_file.hpp"
#include "training_day/set_screen.hpp"

namespace pelmora {
namespace {

constexpr std::string_view placement_question =
    "To determine how fit you are , please tell us how many sit ups you can do nonstop: ";
constexpr int placement_default = 10;

// The starting position of level 1, day 1 for the sit-ups done nonstop.
constexpr int placement_code(int sit_ups) {
    // Both limits are inclusive: 10 gives 111, 11 and 20 give 112, 21 gives 113. There is no lower
    // check, so 0 also gives 111.
    if (sit_ups <= 10) return 111;
    if (sit_ups <= 20) return 112;
    return 113;
}

constexpr open_band start_today_band = middle_button_band;
constexpr open_band main_menu_band = lower_button_band;

constexpr std::string_view level_heading = "Progress of Level {level}";
constexpr placed_text workout_heading{font_heading, centre_x, 550, "Workout For Today"};
constexpr double level_heading_y = 350;
constexpr double bar_y = 450;
constexpr double percentage_y = 430;
constexpr double set_count_y = 600;
constexpr std::array<double, 3> set_count_x = {120, 265, 445};
constexpr std::string_view set_count_suffix = "x";

// The first three pictures stand just right of their counts in set_count_x (185 beside 120, 345
// beside 265, 515 beside 445), so move both tables together.
constexpr std::array<placed_image, 5> overview_images = {{
    {image::img_1_100, 185, 620},
    {image::img_2_100, 345, 620},
    {image::img_3_100, 515, 620},
    {image::img_start_today, centre_x, middle_button_y},
    {image::img_main_menu, centre_x, lower_button_y},
}};

}  // namespace

void training_control::on_creation() {
    globals& values = global_values();
    {
        // The inner block ends the file object's lifetime before the recompute and the question.
        auto file = open_save_file();
        values.firsttime = file.read(save_file::first_time);
        values.progress = file.read(save_file::progress);
        values.total = file.read(save_file::total);
        values.daysfollowed = file.read(save_file::day);
    }
    values.set1 = 4;
    values.set2 = 3;
    values.set3 = 3;
    values.level = 1;
    // A press in the overview's first frame comes before its first step, and
    // must start the stored position's workout, not the values above.
    recompute(values);
    // Without a question msg stays empty, and on_answer then ignores whatever arrives.
    if (values.firsttime == 1) msg = platform().dialog.ask(translated(placement_question), placement_default);
}

void training_control::on_step() { recompute(global_values()); }

void training_control::on_press(double, double y) {
    if (start_today_band.holds(y)) {
        globals& values = global_values();
        // The set screen's globals are filled before it is created. destroy() does not leave this
        // function: the second band test and the click still follow.
        values.display = values.set1;
        values.set = 1;
        destroy();
        create<training_control_2>();
    }
    if (main_menu_band.holds(y)) go_to_room(room::room_start);
    play_click();
}

void training_control::press_areas(std::vector<open_box>& areas) const {
    areas.push_back({any_x, start_today_band});
    areas.push_back({any_x, main_menu_band});
}

void training_control::on_answer(const dialog_answer& answer) {
    // A cancelled question writes nothing, so first_time stays 1 in the file and the next overview
    // asks again.
    if (!msg || answer.id != *msg || !answer.confirmed) return;
    globals& values = global_values();
    values.beginningset = answer.value;
    auto file = open_save_file();
    file.write(save_file::first_time, 0);
    // An answer of 15, for example, stores 112.
    values.progress = placement_code(answer.value);
    file.write(save_file::progress, values.progress);
}

void training_control::on_draw(canvas& canvas) {
    const globals& values = global_values();
    draw_title_line(canvas, values.title);
    draw_text(canvas, font_heading, centre_x, level_heading_y,
              fill_text(translated(level_heading), {{"level", std::to_string(values.level)}}));
    if (const auto bar = progress_bar_of(values.progress)) {
        canvas.image(bar->bar, 0, centre_x, bar_y);
        canvas.set_colour(text_colour::white);
        draw_text(canvas, font_heading, centre_x, percentage_y, bar->percentage);
        // The text drawn below sets no colour of its own, so black must be restored here.
        canvas.set_colour(text_colour::black);
    }
    draw(canvas, workout_heading);
    const std::array<int, 3> counts = {values.set1, values.set2, values.set3};
    for (std::size_t i = 0; i < counts.size(); ++i)
        draw_text(canvas, font_heading, set_count_x[i], set_count_y,
                  std::to_string(counts[i]) + std::string(set_count_suffix));
    for (const placed_image& picture : overview_images) draw(canvas, picture);
}

}  // namespace pelmora
