// The floors of the window's figures: the simplest SDL programs that do what
// the app's window does, measured beside it in the same run.
//
//   pelmora_floor_window once [surface]     opens a window of the app's size,
//                                           fills it and shows it once, exits
//   pelmora_floor_window present [surface]  fills and shows the whole window
//                                           every 1/30 s, paced with SDL_Delay
//   pelmora_floor_window wait               only takes events and waits 33 ms
//                                           a frame
//
// Without `surface` the window is drawn with SDL's renderer for it, as SDL
// chooses one (OpenGL here); with it, in the window's own surface (X11's
// shared-memory image), filled and sent whole. The window is sized as the
// app sizes its own.

#include <SDL.h>

#include <cstdio>
#include <string_view>

#include "platform/sdl/window_size.hpp"

int main(int argc, char** argv) {
    const std::string_view mode = argc >= 2 ? argv[1] : "";
    const bool surface = argc == 3 && std::string_view(argv[2]) == "surface";
    if ((mode != "once" && mode != "present" && mode != "wait") || (argc == 3 && !surface) ||
        argc > 3) {
        std::fprintf(stderr, "usage: pelmora_floor_window once|present|wait [surface]\n");
        return 2;
    }
    if (surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pelmora_floor_window: %s\n", SDL_GetError());
        return 1;
    }
    const SDL_Point size = pelmora::desktop::initial_window_size();
    SDL_Window* window = SDL_CreateWindow("Pelmora floor", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* target = window && !surface ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!window || (!surface && !target) || (surface && !SDL_GetWindowSurface(window))) {
        std::fprintf(stderr, "pelmora_floor_window: %s\n", SDL_GetError());
        return 1;
    }
    for (bool running = true; running;) {
        for (SDL_Event event; SDL_PollEvent(&event);)
            if (event.type == SDL_QUIT) running = false;
        if (mode != "wait" && target) {
            SDL_SetRenderDrawColor(target, 255, 255, 255, 255);
            SDL_RenderClear(target);
            SDL_RenderPresent(target);
        } else if (mode != "wait") {
            // The surface is made again after a resize.
            SDL_Surface* pixels = SDL_GetWindowSurface(window);
            SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 255, 255, 255));
            SDL_UpdateWindowSurface(window);
        }
        if (mode == "once") break;
        SDL_Delay(1000 / 30);
    }
    if (target) SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
