#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// FIXME: a placeholder until the screen is built; it only clicks and names itself.
class setting_control : public controller {
public:
    static constexpr std::string_view kind_name = "setting_control";

protected:
    void on_press(double, double) override { play_click(); }
    void on_draw(canvas& canvas) override { canvas.text(320, 230, "Settings"); }
};

}  // namespace pelmora
