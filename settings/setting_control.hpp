#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// Difficulty and level by hand, and the way to the reset. Never armed: a
// press acts from the first frame.
class setting_control : public controller {
public:
    static constexpr std::string_view kind_name = "setting_control";

protected:
    void on_creation() override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
};

}  // namespace pelmora
