#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// Asks whether to wipe everything; either way the app starts afresh.
class reset_control : public controller {
public:
    static constexpr std::string_view kind_name = "reset_control";
    // The settings screen's Reset everything button lies in the same band as
    // this one, so the press that opened the confirmation must not count.
    static constexpr tap_arming arming = tap_arming::waits;
    // Main Menu is the question's No.
    static constexpr focus_roles focus{{}, image::img_main_menu};

protected:
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;
};

}  // namespace pelmora
