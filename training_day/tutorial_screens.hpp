#pragma once

#include <string_view>

#include "frame/controller.hpp"
#include "frame/images.hpp"

namespace pelmora {

// What one exercise tutorial shows.
struct tutorial_page {
    std::string_view title;
    std::string_view instructions;  // lines joined by CR LF
    image starting_position;
    double starting_position_y;
};

// The name of the exercise of set 1, 2 or 3, as its tutorial shows it;
// empty for any other set.
std::string_view exercise_name(int set);

// An exercise tutorial: the exercise's name, how it is done and its starting
// position. Done brings back a set screen for the same set.
class tutorial_screen : public controller {
public:
    // The press that opened the tutorial lies outside its Done band.
    static constexpr tap_arming arming = tap_arming::none;
    static constexpr focus_roles focus{image::img_done, image::img_done};

protected:
    explicit tutorial_screen(const tutorial_page& page) : page_(page) {}
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;

private:
    const tutorial_page& page_;
};

class tutorial_control_1 : public tutorial_screen {
public:
    static constexpr std::string_view kind_name = "tutorial_control_1";
    tutorial_control_1();
};

class tutorial_control_2 : public tutorial_screen {
public:
    static constexpr std::string_view kind_name = "tutorial_control_2";
    tutorial_control_2();
};

class tutorial_control_3 : public tutorial_screen {
public:
    static constexpr std::string_view kind_name = "tutorial_control_3";
    tutorial_control_3();
};

}  // namespace pelmora
