#pragma once

#include <string_view>

namespace pelmora {

enum class room { room_start, room_training, room_record, room_setting };

inline constexpr int room_count = 4;

constexpr std::string_view room_name(room r) {
    switch (r) {
        case room::room_start: return "room_start";
        case room::room_training: return "room_training";
        case room::room_record: return "room_record";
        case room::room_setting: return "room_setting";
    }
    return "room_start";
}

}  // namespace pelmora
