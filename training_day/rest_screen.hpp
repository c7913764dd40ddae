#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// The rest countdown between sets: counts the rest of the programme position
// down one unit every 30 frames, then, or earlier on Continue, brings back the
// set screen for the next set.
class training_control_3 : public controller {
public:
    static constexpr std::string_view kind_name = "training_control_3";
    static constexpr tap_arming arming = tap_arming::waits;
    static constexpr focus_roles focus{image::img_continue, {}};

protected:
    void on_creation() override;
    void on_timer(int timer) override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;
    void tell(screen_facts& facts) const override;

private:
    void next_set();

    int timer = 0;  // rest units still to count
};

}  // namespace pelmora
