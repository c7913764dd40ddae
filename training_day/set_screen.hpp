#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// The set screen: the repetitions to do now and the exercise's picture. Done
// records the set in the all-time total and moves on to the rest countdown,
// or after set 3 to the feedback screen; Tutorial shows the exercise.
class training_control_2 : public controller {
public:
    static constexpr std::string_view kind_name = "training_control_2";
    static constexpr tap_arming arming = tap_arming::waits;
    // No way back: a stray Escape must not end the set.
    static constexpr focus_roles focus{image::img_done, {}};
    // A day's sets: the last is followed by the feedback screen, not a rest.
    static constexpr int sets_in_a_day = 3;

protected:
    void on_creation() override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;
    void tell(screen_facts& facts) const override;

private:
    void finish_set(int finished, int next);
    void add_to_total(int repetitions);
    void open_tutorial();
};

}  // namespace pelmora
