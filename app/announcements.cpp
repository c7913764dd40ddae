#include "app/announcements.hpp"

#include <vector>

#include "frame/screen_description.hpp"

namespace pelmora {
namespace {
constexpr int told_seconds = 3;
}  // namespace

std::optional<std::string> announcement_watch::after_frame(const screen_facts& facts,
                                                           const draw_list& drawn) {
    const std::optional<int> number = facts.repetitions ? facts.repetitions : facts.countdown;
    const bool new_screen = facts.screen != screen_;
    const std::optional<int> before = number_;
    screen_ = facts.screen;
    number_ = number;
    if (!number) return std::nullopt;
    // A new screen with a count is told whole, as it reads: "Please Complete
    // 7", "Now Rest For 60 Seconds"; the title line is not.
    if (new_screen) {
        std::vector<const text_op*> texts;
        for (const draw_op& op : drawn)
            if (const auto* text = std::get_if<text_op>(&op); text && text->font != font_title)
                texts.push_back(text);
        return spoken_line(texts);
    }
    if (number != before && *number <= told_seconds) return whole_number_text(*number);
    return std::nullopt;
}

}  // namespace pelmora
