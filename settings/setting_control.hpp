#pragma once

#include <optional>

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

// The position after choosing a difficulty (1 ... 3) or a level (1 ... 8):
// only that digit changes, the day stays. Nothing for a code that is no
// position.
struct position_choice {
    enum class digit { difficulty, level } changes;
    int value;
};
std::optional<double> chosen_position(double progress, position_choice choice);

}  // namespace pelmora
