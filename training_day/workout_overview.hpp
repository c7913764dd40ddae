#pragma once

#include <optional>

#include "frame/controller.hpp"

namespace pelmora {

// The workout overview, the first screen of every training day: the level with
// its progress bar, today's three sets and the Start today and Main menu
// buttons. On a first run it also asks the placement question.
class training_control : public controller {
public:
    static constexpr std::string_view kind_name = "training_control";
    // The press that opens the set screen is not handed to it, so the set
    // screen's Tutorial band, which lies under Start today, stays quiet.
    static constexpr tap_arming arming = tap_arming::none;
    static constexpr focus_roles focus{image::img_start_today, image::img_main_menu};

protected:
    void on_creation() override;
    void on_step() override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void on_answer(const dialog_answer& answer) override;
    void press_areas(std::vector<open_box>& areas) const override;

private:
    // The id of the placement question this overview asked, if it asked one.
    std::optional<int> msg;
};

}  // namespace pelmora
