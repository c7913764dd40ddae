// The floor of the headless start: the simplest program that starts, fills
// a 640 × 1136 picture and writes it as a PNG through SDL_image, as the
// runner's screenshot does with a drawn frame.
//   pelmora_floor_png FILE

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pelmora_floor_png FILE\n");
        return 2;
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return 1;
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 250, 249, 246));
    const int status = IMG_SavePNG(picture, argv[1]) == 0 ? 0 : 1;
    SDL_FreeSurface(picture);
    return status;
}
