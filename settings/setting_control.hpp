#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// Difficulty and level by hand, and the way to the reset.
class setting_control : public controller {
public:
    static constexpr std::string_view kind_name = "setting_control";
    static constexpr tap_arming arming = tap_arming::none;
    static constexpr focus_roles focus{{}, image::img_main_menu};

protected:
    void on_creation() override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;
};

}  // namespace pelmora
