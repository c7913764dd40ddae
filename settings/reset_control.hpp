#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// Asks whether to wipe everything; either way the app starts afresh.
class reset_control : public controller {
public:
    static constexpr std::string_view kind_name = "reset_control";

protected:
    void on_creation() override;
    void on_timer(int timer) override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;

private:
    int con = 0;
};

}  // namespace pelmora
