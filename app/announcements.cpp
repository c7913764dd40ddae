#include "app/announcements.hpp"

#include <vector>

#include "frame/screen_description.hpp"

namespace pelmora {
namespace {
constexpr int told_seconds = 3;
}  // namespace

std::optional<std::string> announcement_watch::after_frame(const screen_facts& facts,
                                                           const screen_frame& frame) {
    const std::optional<int> number = facts.repetitions ? facts.repetitions : facts.countdown;
    // Which screen is live is asked only when a controller was made, or
    // while the new one has drawn nothing yet.
    long screen = facts.screen;
    if (!number) {
        if (frame.controllers_created() == created_ && screen_ > 0) screen = screen_;
        else screen = frame.live_screen_serial();
    }
    created_ = frame.controllers_created();
    const bool new_screen = screen != screen_;
    const std::optional<int> before = number_;
    screen_ = screen;
    number_ = number;
    if (!number) {
        if (new_screen && screen > 0) return std::string();
        return std::nullopt;
    }
    // A new screen with a count is told whole, as a screen reader reads it
    // ("Set 1 of 3: Lower Abs Workout, 7 repetitions", "Now Rest For 60
    // Seconds"); the title line is not.
    if (new_screen) {
        for (const text_alternative& alternative : frame.alternatives_now())
            if (!alternative.text.empty()) return alternative.text;
        std::vector<const text_op*> texts;
        for (const draw_op& op : frame.last_frame())
            if (const auto* text = std::get_if<text_op>(&op); text && text->font != font_title)
                texts.push_back(text);
        return spoken_line(texts);
    }
    if (number != before && *number <= told_seconds) return whole_number_text(*number);
    return std::nullopt;
}

}  // namespace pelmora
