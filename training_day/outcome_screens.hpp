#pragma once

#include "frame/controller.hpp"

namespace pelmora {

struct outcome_page;

// The screens that end a training day: day done, level complete and
// programme complete. Each offers the full version and Continue to the
// record; the two completion screens also share the record.
class outcome_screen : public controller {
public:
    static constexpr tap_arming arming = tap_arming::waits;
    static constexpr focus_roles focus{image::img_continue, {}};

protected:
    explicit outcome_screen(const outcome_page& page) : page_(page) {}
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;

private:
    const outcome_page& page_;
};

class training_control_5 : public outcome_screen {
public:
    static constexpr std::string_view kind_name = "training_control_5";
    training_control_5();
};

class training_control_6 : public outcome_screen {
public:
    static constexpr std::string_view kind_name = "training_control_6";
    training_control_6();
};

class training_control_7 : public outcome_screen {
public:
    static constexpr std::string_view kind_name = "training_control_7";
    training_control_7();
};

}  // namespace pelmora
