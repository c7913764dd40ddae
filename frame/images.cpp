#include "frame/images.hpp"

namespace pelmora {

namespace {
// The icon turns through eight frames; selectable buttons have two.
constexpr int icon_frames = 8;
constexpr int selectable_frames = 2;

constexpr std::array<image_entry, image_count> catalogue{{
    {image::img_icon, "img_icon", icon_frames},
    {image::img_training, "img_training", 1},
    {image::img_fullversion, "img_fullversion", 1},
    {image::img_record, "img_record", 1},
    {image::img_setting, "img_setting", 1},
    {image::img_moreapps, "img_moreapps", 1},
    {image::img_fb_icon, "img_fb_icon", 1},
    {image::img_progress_bar_1, "img_progress_bar_1", 1},
    {image::img_progress_bar_2, "img_progress_bar_2", 1},
    {image::img_progress_bar_3, "img_progress_bar_3", 1},
    {image::img_1_100, "img_1_100", 1},
    {image::img_2_100, "img_2_100", 1},
    {image::img_3_100, "img_3_100", 1},
    {image::img_start_today, "img_start_today", 1},
    {image::img_main_menu, "img_main_menu", 1},
    {image::img_1_200, "img_1_200", 1},
    {image::img_2_200, "img_2_200", 1},
    {image::img_3_200, "img_3_200", 1},
    {image::img_tutorial, "img_tutorial", 1},
    {image::img_done, "img_done", 1},
    {image::img_continue, "img_continue", 1},
    {image::img_1_startingposition, "img_1_startingposition", 1},
    {image::img_2_startingposition, "img_2_startingposition", 1},
    {image::img_3_startingposition, "img_3_startingposition", 1},
    {image::img_too_hard, "img_too_hard", 1},
    {image::img_just_right, "img_just_right", 1},
    {image::img_too_easy, "img_too_easy", 1},
    {image::img_fb, "img_fb", 1},
    {image::img_easy, "img_easy", selectable_frames},
    {image::img_normal, "img_normal", selectable_frames},
    {image::img_hard, "img_hard", selectable_frames},
    {image::img_1, "img_1", selectable_frames},
    {image::img_2, "img_2", selectable_frames},
    {image::img_3, "img_3", selectable_frames},
    {image::img_4, "img_4", selectable_frames},
    {image::img_5, "img_5", selectable_frames},
    {image::img_6, "img_6", selectable_frames},
    {image::img_7, "img_7", selectable_frames},
    {image::img_8, "img_8", selectable_frames},
    {image::img_reset_everthing, "img_reset_everthing", 1},
}};

constexpr bool catalogue_in_enum_order() {
    for (int i = 0; i < image_count; ++i)
        if (static_cast<int>(catalogue[static_cast<std::size_t>(i)].id) != i) return false;
    return true;
}
static_assert(catalogue_in_enum_order());
}  // namespace

const std::array<image_entry, image_count>& image_catalogue() { return catalogue; }

std::string_view image_name(image id) {
    return catalogue[static_cast<std::size_t>(id)].name;
}

int image_frames(image id) { return catalogue[static_cast<std::size_t>(id)].frames; }

image level_button_image(int level) {
    return static_cast<image>(static_cast<int>(image::img_1) + level - 1);
}

}  // namespace pelmora
