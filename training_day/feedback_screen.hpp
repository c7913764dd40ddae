#pragma once

#include "frame/controller.hpp"
#include "plan/adaptation.hpp"

namespace pelmora {

// The feedback screen. Its creation completes the training day: the count of
// days, the next training day, the day's history entries and a reminder. Its
// rating stores the next programme position and opens the outcome screen.
class training_control_4 : public controller {
public:
    static constexpr std::string_view kind_name = "training_control_4";
    static constexpr tap_arming arming = tap_arming::waits;
    static constexpr focus_roles focus{image::img_just_right, {}};

protected:
    void on_creation() override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;

private:
    void record_the_day();
    void schedule_reminder();
    void rate(rating given);
};

}  // namespace pelmora
