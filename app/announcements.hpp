#pragma once

// What a screen reader is told as the screens go by, beside what it reads
// of a screen (frame/screen_description.hpp): the set's count and the rest's
// countdown when their screen opens, and the countdown in its last three
// seconds. Never every second, which would talk over everything else. Every
// other new screen empties what was told, so a set's count is not still
// there to be read on the screens after it.

#include <optional>
#include <string>

#include "frame/screen_facts.hpp"
#include "frame/screen_frame.hpp"

namespace pelmora {

class announcement_watch {
public:
    // After each frame, with what the live screen tells: the text to
    // announce (empty: what was told is over), if any.
    std::optional<std::string> after_frame(const screen_facts& facts, const screen_frame& frame);

private:
    long screen_ = -1;  // the screen seen after the last frame
    long created_ = -1;
    std::optional<int> number_;
};

}  // namespace pelmora
