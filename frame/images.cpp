/*
 * Holds one fixed row of facts for each image and answers lookups by using the enum value as the
 * index into that table. A compile-time check ties the row order to the enum, so the lookups need
 * no search. Button names start from the row's label and pass through the translations; level
 * buttons get fuller names, kept in static storage that is refilled when the language changes.
 */
#include "frame/images.hpp"

#include <array>
#include <string>
#include <utility>

#include "frame/catalogue.hpp"

namespace pelmora {

namespace {
// The icon turns through eight frames; selectable buttons have two.
constexpr int icon_frames = 8;
constexpr int selectable_frames = 2;
constexpr bool badge = true;
constexpr bool no_badge = false;

// Rows must stand in enum order, since a row's position is its key. A row left out leaves a zeroed
// entry at the end, whose id reads as img_icon, and the check below refuses it.
constexpr std::array<image_entry, image_count> catalogue{{
    {image::img_icon, "img_icon", icon_frames, "", no_badge, {200, 200}},
    {image::img_training, "img_training", 1, "Training", badge, {380, 60}},
    {image::img_fullversion, "img_fullversion", 1, "Full Version", badge, {380, 60}},
    {image::img_record, "img_record", 1, "Record", badge, {380, 60}},
    {image::img_setting, "img_setting", 1, "Settings", badge, {160, 56}},
    {image::img_moreapps, "img_moreapps", 1, "More Apps", badge, {160, 56}},
    {image::img_fb_icon, "img_fb_icon", 1, "Follow", badge, {120, 56}},
    {image::img_progress_bar_1, "img_progress_bar_1", 1, "", no_badge, {520, 60}},
    {image::img_progress_bar_2, "img_progress_bar_2", 1, "", no_badge, {520, 60}},
    {image::img_progress_bar_3, "img_progress_bar_3", 1, "", no_badge, {520, 60}},
    {image::img_1_100, "img_1_100", 1, "", no_badge, {100, 90}},
    {image::img_2_100, "img_2_100", 1, "", no_badge, {100, 90}},
    {image::img_3_100, "img_3_100", 1, "", no_badge, {100, 90}},
    {image::img_start_today, "img_start_today", 1, "Start Today", badge, {400, 80}},
    {image::img_main_menu, "img_main_menu", 1, "Main Menu", badge, {400, 80}},
    {image::img_1_200, "img_1_200", 1, "", no_badge, {420, 260}},
    {image::img_2_200, "img_2_200", 1, "", no_badge, {420, 260}},
    {image::img_3_200, "img_3_200", 1, "", no_badge, {420, 260}},
    {image::img_tutorial, "img_tutorial", 1, "Tutorial", badge, {400, 80}},
    {image::img_done, "img_done", 1, "Done", badge, {400, 80}},
    {image::img_continue, "img_continue", 1, "Continue", badge, {400, 80}},
    {image::img_1_startingposition, "img_1_startingposition", 1, "", no_badge, {480, 260}},
    {image::img_2_startingposition, "img_2_startingposition", 1, "", no_badge, {480, 260}},
    {image::img_3_startingposition, "img_3_startingposition", 1, "", no_badge, {480, 220}},
    {image::img_too_hard, "img_too_hard", 1, "Too Hard", badge, {400, 80}},
    {image::img_just_right, "img_just_right", 1, "Just Right", badge, {400, 80}},
    {image::img_too_easy, "img_too_easy", 1, "Too Easy", badge, {400, 80}},
    {image::img_fb, "img_fb", 1, "Share", badge, {400, 80}},
    {image::img_easy, "img_easy", selectable_frames, "Easy", no_badge, {150, 56}},
    {image::img_normal, "img_normal", selectable_frames, "Normal", no_badge, {150, 56}},
    {image::img_hard, "img_hard", selectable_frames, "Hard", no_badge, {150, 56}},
    {image::img_1, "img_1", selectable_frames, "1", no_badge, {54, 54}},
    {image::img_2, "img_2", selectable_frames, "2", no_badge, {54, 54}},
    {image::img_3, "img_3", selectable_frames, "3", no_badge, {54, 54}},
    {image::img_4, "img_4", selectable_frames, "4", no_badge, {54, 54}},
    {image::img_5, "img_5", selectable_frames, "5", no_badge, {54, 54}},
    {image::img_6, "img_6", selectable_frames, "6", no_badge, {54, 54}},
    {image::img_7, "img_7", selectable_frames, "7", no_badge, {54, 54}},
    {image::img_8, "img_8", selectable_frames, "8", no_badge, {54, 54}},
    {image::img_reset_everthing, "img_reset_everthing", 1, "Reset Everything", badge, {400, 80}},
}};

// Compares each row's id with its position. With img_record (3) and img_setting (4) swapped, index
// 3 would hold id 4 and the result is false.
constexpr bool catalogue_in_enum_order() {
    for (int i = 0; i < image_count; ++i)
        if (static_cast<int>(catalogue[static_cast<std::size_t>(i)].id) != i) return false;
    return true;
}
static_assert(catalogue_in_enum_order());
}  // namespace

const std::array<image_entry, image_count>& image_catalogue() { return catalogue; }

// Does no range check: the id must be one of the enumerators, so a number cast to image has to be
// below image_count.
const image_entry& image_info(image id) { return catalogue[static_cast<std::size_t>(id)]; }

std::string_view image_name(image id) { return image_info(id).name; }

int image_frames(image id) { return image_info(id).frames; }

// For a level button the view points into the static names below, so it holds only until a call
// after a language change refills them.
std::string_view button_name(image id) {
    // Filled once for each language the run speaks.
    static std::string named_in;
    static std::array<std::string, 8> level_names;
    // Counts from zero: img_6 gives 5 and is named from level_names[5], "Level 6" before
    // translation. Images before img_1 come out negative and img_reset_everthing gives 8, so both
    // fall through to the plain label.
    const int level = static_cast<int>(id) - static_cast<int>(image::img_1);
    if (level >= 0 && level < static_cast<int>(level_names.size())) {
        // The empty test forces the first fill even if the current language equals the still empty
        // named_in.
        if (named_in != current_language() || level_names[0].empty()) {
            named_in = std::string(current_language());
            for (std::size_t i = 0; i < level_names.size(); ++i)
                level_names[i] = fill_text(translated("Level {level}"),
                                           {{"level", std::to_string(i + 1)}});
        }
        return level_names[static_cast<std::size_t>(level)];
    }
    return translated(image_info(id).label);
}

std::string_view text_button_name(std::string_view text) {
    constexpr std::pair<std::string_view, std::string_view> page_turns[] = {
        {"Next >>>", "Next"},
        {"<<< Previous", "Previous"},
    };
    // The screen passes text already in the current language, so the drawn form is translated
    // before the exact comparison.
    for (const auto& [drawn, name] : page_turns)
        if (translated(drawn) == text) return translated(name);
    return {};
}

// Relies on img_1 to img_8 being consecutive in the enum. The level must be 1 to 8: 0 would land
// on img_hard and 9 on img_reset_everthing.
image level_button_image(int level) {
    return static_cast<image>(static_cast<int>(image::img_1) + level - 1);
}

}  // namespace pelmora
