// Loaded with LD_PRELOAD into a program that shows a window through SDL: at
// the return of its first present (SDL_RenderPresent, or for a window drawn
// in its own surface SDL_UpdateWindowSurface or SDL_UpdateWindowSurfaceRects)
// it writes the monotonic clock, in nanoseconds, to the file named by
// $PELMORA_PROBE_FILE and ends the process. The same probe times the app and
// its floors, old builds and new, without a line of either knowing of it.

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

[[noreturn]] void presented() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* name = std::getenv("PELMORA_PROBE_FILE")) {
        if (FILE* out = std::fopen(name, "w")) {
            std::fprintf(out, "%lld\n",
                         static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(out);
        }
    }
    _exit(0);
}

template <class function>
function next(const char* name) {
    return reinterpret_cast<function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto present = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    if (present) present(renderer);
    presented();
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto update = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    if (update) update(window);
    presented();
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects,
                                            int count) {
    static const auto update =
        next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    if (update) update(window, rects, count);
    presented();
}
