/*
 * Carries out small platform services, each a thin step over the C library or SDL.
 */
#include "platform/sdl/desktop_services.hpp"

#include <SDL.h>

#include <ctime>
#include <string>

#include "frame/date_time.hpp"

namespace pelmora::desktop {

double local_clock::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // std::tm counts years from 1900 and months from 0: 125 and 0 give 2025 and 1.
    return date_time_from_calendar({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                    local.tm_hour, local.tm_min, local.tm_sec});
}

void desktop_messages::debug_log(std::string_view line) {
    // A string_view need not end in a zero byte, so its length goes along as the precision.
    SDL_Log("%.*s", static_cast<int>(line.size()), line.data());
}

void browser_links::open_link(std::string_view url) { SDL_OpenURL(std::string(url).c_str()); }

void screensaver_off::screen_dim_off() { SDL_DisableScreenSaver(); }

std::size_t device_random::pick(std::size_t count) {
    // At 0, count - 1 would wrap to the largest size_t.
    if (count <= 1) return 0;
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(device_);
}

bool sdl_system::is_ios() const { return std::string_view(SDL_GetPlatform()) == "iOS"; }

}  // namespace pelmora::desktop
