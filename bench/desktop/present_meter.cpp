// Loaded with LD_PRELOAD into the desktop app, counts the frames the window
// shows: every SDL_RenderPresent appends its time in milliseconds to the file
// named by PELMORA_PRESENT_LOG, after a first line naming the renderer.
// Built and used by long_date_window.sh.

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using present_function = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<present_function>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static std::FILE* log = [] {
        const char* name = std::getenv("PELMORA_PRESENT_LOG");
        return name ? std::fopen(name, "w") : nullptr;
    }();
    static bool named = false;
    real(renderer);
    if (!log) return;
    if (!named) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        std::fprintf(log, "renderer %s, largest texture %d x %d\n", info.name,
                     info.max_texture_width, info.max_texture_height);
        named = true;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(log, "%.3f\n", std::chrono::duration<double, std::milli>(now).count());
    std::fflush(log);
}
