#pragma once

#include <array>
#include <string_view>

namespace pelmora {

// Every image the screens draw, by its catalogue name.
enum class image {
    img_icon,
    img_training,
    img_fullversion,
    img_record,
    img_setting,
    img_moreapps,
    img_fb_icon,
    img_progress_bar_1,
    img_progress_bar_2,
    img_progress_bar_3,
    img_1_100,
    img_2_100,
    img_3_100,
    img_start_today,
    img_main_menu,
    img_1_200,
    img_2_200,
    img_3_200,
    img_tutorial,
    img_done,
    img_continue,
    img_1_startingposition,
    img_2_startingposition,
    img_3_startingposition,
    img_too_hard,
    img_just_right,
    img_too_easy,
    img_fb,
    img_easy,
    img_normal,
    img_hard,
    img_1,
    img_2,
    img_3,
    img_4,
    img_5,
    img_6,
    img_7,
    img_8,
    img_reset_everthing,
};

inline constexpr int image_count = static_cast<int>(image::img_reset_everthing) + 1;

struct image_entry {
    image id;
    std::string_view name;
    int frames;  // selectable buttons: frame 0 selected, frame 1 not
    // What a button says; empty for a picture. The art carries no words:
    // every platform draws the label over its button, and the label is the
    // button's name for keyboard focus and screen readers.
    std::string_view label;
    // Whether the button has a pictogram in a circle at its left end, which
    // the label keeps clear of. Selectable buttons have none.
    bool badge;
    // The art's size in design units (its SVG's viewBox), every frame alike;
    // the image is drawn centred on its position.
    struct size {
        double width;
        double height;
    } art;
};

// What a renderer draws, centred on an image's position, where the image's
// art is missing or cannot be read: a box of this size, labelled.
inline constexpr double placeholder_width = 200;
inline constexpr double placeholder_height = 60;

// The catalogue, in the order of the enum.
const std::array<image_entry, image_count>& image_catalogue();

const image_entry& image_info(image id);
std::string_view image_name(image id);
int image_frames(image id);

// The level button img_1 ... img_8 for level 1 ... 8.
image level_button_image(int level);

// What keyboard focus and screen readers call a button: its label, or where
// the label alone says too little (a level button reads "6"), a name that
// holds it ("Level 6"). Empty for a picture.
std::string_view button_name(image id);

// Texts that a screen draws as a button, where a band holds them: the record
// pages' page turns. Their name, or empty for any other text.
std::string_view text_button_name(std::string_view text);

}  // namespace pelmora
