/*
 * Supplies the three tutorial pages and the screen that shows them. Each tutorial_control class
 * hands one page to tutorial_screen, which draws it and waits for Done. The screen neither reads
 * nor changes the set number, so Done comes back to the set the user left.
 */
#include "training_day/tutorial_screens.hpp"

#include <array>

#include "frame/layout.hpp"
#include "training_day/set_screen.hpp"

namespace pelmora {
namespace {

constexpr open_band done_band = lower_button_band;
constexpr double instructions_y = 330;
constexpr placed_image done_button{image::img_done, centre_x, lower_button_y};

// Indexed by set number minus one, so the order must follow the sets: set 3 is pages[2].
constexpr std::array<tutorial_page, 3> pages = {{
    {"Lower Abs Workout",
     "Lie back and prop yourself up on your elbows.\r\n"
     "Keep one knee bent, the other leg straight.\r\n"
     "Raise the straight leg, then lower it slowly.\r\n"
     "Switch legs and keep alternating the lowers.",
     image::img_1_startingposition, 650},
    {"Upper Abs Workout",
     "Lie on your back, knees bent, feet flat.\r\n"
     "Stretch your arms out straight, hands joined.\r\n"
     "Curl up and reach your hands past your knees,\r\n"
     "then roll back down slowly and repeat.",
     image::img_2_startingposition, 650},
    {"Abs + Full Body Workout",
     "Start in a push-up position, arms straight\r\n"
     "and body in one line from head to heels.\r\n"
     "Draw your right knee in toward your chest,\r\n"
     "then push it back to the start.\r\n"
     "Now do the same with your left leg.\r\n"
     "Keep going, right leg then left.",
     image::img_3_startingposition, 690},
}};

}  // namespace

// Returns an empty view outside 1 to 3; the check comes before the cast, since 0 - 1 would turn
// into a huge index.
std::string_view exercise_name(int set) {
    if (set < 1 || set > static_cast<int>(pages.size())) return {};
    return pages[static_cast<std::size_t>(set - 1)].title;
}

tutorial_control_1::tutorial_control_1() : tutorial_screen(pages[0]) {}
tutorial_control_2::tutorial_control_2() : tutorial_screen(pages[1]) {}
tutorial_control_3::tutorial_control_3() : tutorial_screen(pages[2]) {}

// The click sounds for a press at any height, while only one inside the band changes screens.
void tutorial_screen::on_press(double, double y) {
    if (done_band.holds(y)) {
        create<training_control_2>();
        destroy();
    }
    play_click();
}

// Reports the same band that on_press tests; the two must stay in step.
void tutorial_screen::press_areas(std::vector<open_box>& areas) const {
    areas.push_back({any_x, done_band});
}

void tutorial_screen::on_draw(canvas& canvas) {
    draw_title_line(canvas, page_.title);
    draw_text(canvas, font_body, centre_x, instructions_y, page_.instructions);
    canvas.image(page_.starting_position, 0, centre_x, page_.starting_position_y);
    draw(canvas, done_button);
}

}  // namespace pelmora
