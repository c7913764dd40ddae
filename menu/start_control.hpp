#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// The main menu, the one screen of room_start: the title, the animated icon
// and six buttons, three that change room and three that open a link.
class start_control : public controller {
public:
    static constexpr std::string_view kind_name = "start_control";
    static constexpr tap_arming arming = tap_arming::waits;
    static constexpr focus_roles focus{image::img_training, {}};

protected:
    void on_creation() override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;
};

}  // namespace pelmora
