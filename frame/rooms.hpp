#pragma once

#include <string_view>

namespace pelmora {

// The four rooms of the screens, and the history view, a room of its own
// that only the app bar opens over whichever room is live (see
// screen_frame::open_view).
enum class room { room_start, room_training, room_record, room_setting, room_history };

inline constexpr int room_count = 5;

constexpr std::string_view room_name(room r) {
    switch (r) {
        case room::room_start: return "room_start";
        case room::room_training: return "room_training";
        case room::room_record: return "room_record";
        case room::room_setting: return "room_setting";
        case room::room_history: return "room_history";
    }
    return "room_start";
}

}  // namespace pelmora
