#pragma once

// What a screen reader is told as the screens go by, beside what it reads
// of a screen (frame/screen_description.hpp): the set's count and the rest's
// countdown when their screen opens, and the countdown in its last three
// seconds. Never every second, which would talk over everything else.

#include <optional>
#include <string>

#include "frame/canvas.hpp"
#include "frame/screen_facts.hpp"

namespace pelmora {

class announcement_watch {
public:
    // After each frame, with what the live screen tells and what it drew:
    // the text to announce, if any.
    std::optional<std::string> after_frame(const screen_facts& facts, const draw_list& drawn);

private:
    long screen_ = -1;  // the screen seen after the last frame
    std::optional<int> number_;
};

}  // namespace pelmora
