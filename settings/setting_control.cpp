/*
 * Lets the player change two digits of the training position and leads on to the start room or the
 * reset confirmation. The position is read from the save file on creation, held in the global
 * progress, and written back on each press that hits a choice. One table of choice buttons drives
 * the press test, the press areas and the drawing, so a button changed there changes in all three.
 */
#include "settings/setting_control.hpp"

#include <optional>

#include "frame/layout.hpp"
#include "plan/programme.hpp"
#include "settings/reset_control.hpp"
#include "storage/save_file.hpp"

namespace pelmora {
namespace {

// One button's effect: which digit it sets, and to what.
struct position_choice {
    enum class digit { difficulty, level } changes;
    int value;
};
using digit = position_choice::digit;

struct choice_button {
    open_box band;
    position_choice choice;
    image button;
    double x;
    double y;
};
// In the order they are tested and drawn. The level bands are 60 wide, with
// gaps of 7 up to level 5 and of 6 after it.
constexpr choice_button choice_buttons[] = {
    {{{60, 220}, {400, 460}}, {digit::difficulty, 1}, image::img_easy, 140, 430},
    {{{240, 400}, {400, 460}}, {digit::difficulty, 2}, image::img_normal, 320, 430},
    {{{420, 580}, {400, 460}}, {digit::difficulty, 3}, image::img_hard, 500, 430},
    {{{60, 120}, {570, 630}}, {digit::level, 1}, image::img_1, 90, 600},
    {{{127, 187}, {570, 630}}, {digit::level, 2}, image::img_2, 157, 600},
    {{{194, 254}, {570, 630}}, {digit::level, 3}, image::img_3, 224, 600},
    {{{261, 321}, {570, 630}}, {digit::level, 4}, image::img_4, 291, 600},
    {{{328, 388}, {570, 630}}, {digit::level, 5}, image::img_5, 358, 600},
    {{{394, 454}, {570, 630}}, {digit::level, 6}, image::img_6, 424, 600},
    {{{460, 520}, {570, 630}}, {digit::level, 7}, image::img_7, 490, 600},
    {{{526, 586}, {570, 630}}, {digit::level, 8}, image::img_8, 556, 600},
};

constexpr open_band main_menu_band = lower_button_band;
constexpr open_band reset_everything_band = middle_button_band;

constexpr placed_image buttons[] = {
    {image::img_main_menu, centre_x, lower_button_y},
    {image::img_reset_everthing, centre_x, middle_button_y},
};

constexpr placed_text headings[] = {
    {font_heading, 230, 330, "Adjust Difficulty", text_align::left},
    {font_heading, 230, 500, "Adjust Level", text_align::left},
};

// Selectable buttons: frame 0 selected, frame 1 not.
constexpr int selected_frame = 0;
constexpr int unselected_frame = 1;

// The position after choosing a difficulty (1 ... 3) or a level (1 ... 8):
// only that digit changes, the day stays. Nothing for a code that is no
// position.
std::optional<double> chosen_position(double progress, position_choice choice) {
    // The code holds level, day and difficulty as its three digits. From 732, Hard gives 733 and
    // level 1 gives 132.
    auto position = position_of(progress);
    if (!position) return std::nullopt;
    if (choice.changes == digit::difficulty)
        position->difficulty = choice.value;
    else
        position->level = choice.value;
    return position->code();
}

}  // namespace

// The stored position replaces whatever progress held in memory.
void setting_control::on_creation() {
    save_unit file = open_save_file();
    global_values().progress = file.read(save_file::progress);
}

void setting_control::on_press(double x, double y) {
    globals& g = global_values();
    // Does not leave the function: the room changes at the end of the frame, and the click below
    // still sounds.
    if (main_menu_band.holds(y)) go_to_room(room::room_start);
    for (const choice_button& b : choice_buttons) {
        if (!b.band.holds(x, y)) continue;
        const std::optional<double> next = chosen_position(g.progress, b.choice);
        // A code that is no position stays as it is, in memory and in the file.
        if (!next) continue;
        g.progress = *next;
        // Written on every hit, also when the position stays the same.
        save_unit file = open_save_file();
        file.write(save_file::progress, g.progress);
    }
    if (reset_everything_band.holds(y)) {
        create<reset_control>();
        destroy();
    }
    // Runs for each press, hit or miss, and also after destroy(), which does not end this call.
    play_click();
}

void setting_control::press_areas(std::vector<open_box>& areas) const {
    areas.push_back({any_x, main_menu_band});
    for (const choice_button& b : choice_buttons) areas.push_back(b.band);
    areas.push_back({any_x, reset_everything_band});
}

void setting_control::on_draw(canvas& canvas) {
    const globals& g = global_values();
    draw_title_line(canvas, g.title);
    for (const placed_image& button : buttons) draw(canvas, button);
    for (const placed_text& heading : headings) draw(canvas, heading);

    // A hand-edited position that is none of the 72 selects nothing.
    const auto current = position_of(g.progress);
    // The title, menu buttons and headings are drawn by now, so the ways out stay visible.
    if (!current) return;
    for (const choice_button& b : choice_buttons) {
        // Each row compares with its own digit, so a valid position selects one button per row:
        // 732 selects Normal and 7.
        const int shown =
            b.choice.changes == digit::difficulty ? current->difficulty : current->level;
        canvas.image(b.button, b.choice.value == shown ? selected_frame : unselected_frame, b.x,
                     b.y);
    }
}

}  // namespace pelmora
