#pragma once

// The history view, the one screen of room_history: a chart of repetitions
// over the whole history, the streaks and totals, and the buttons that
// export the history, back up the save file and restore a backup. The app
// bar opens it over whichever screen is live, which waits paused until Back.

#include <cstdint>

#include "frame/controller.hpp"
#include "history/history_summary.hpp"

namespace pelmora {

inline constexpr std::string_view history_button_labels[] = {"Export CSV", "Backup", "Restore",
                                                             "Back"};

class history_control : public controller {
public:
    static constexpr std::string_view kind_name = "history_control";
    // Focus starts on the first of its actions; Escape is Back.
    static constexpr focus_roles focus{std::nullopt, std::nullopt, history_button_labels,
                                       history_button_labels[0], history_button_labels[3]};

protected:
    void on_creation() override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;
    void describe(std::vector<text_alternative>& out) const override;

private:
    long long today();
    // Works the summary out again when the file or the date has changed
    // since the last time; otherwise every frame draws what it laid out.
    void refresh(save_unit& file);
    void export_csv();
    void back_up();

    history_summary summary_;
    std::uint64_t version_ = 0;
    long long summarised_on_ = 0;
    bool summarised_ = false;
    draw_list layout_;
};

// The ops of the view for a summary, as it draws them every frame.
draw_list history_layout(const history_summary& summary);
// The chart as a screen reader reads it: its caption, then a table of each
// bar's day (or first day of its weeks) and repetitions.
text_alternative chart_alternative(const history_summary& summary);

}  // namespace pelmora
