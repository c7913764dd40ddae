/*
 * Draws a frame with an open question over it to a PNG, reads the file back with SDL_image and
 * checks its size and a few telling pixels. A second write, to a folder that does not exist, must
 * fail with the path in the error.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstring>

#include "platform/sdl/frame_pictures.hpp"

namespace pelmora::desktop {
namespace {

// Gives the pixel as 0xRRGGBB whatever the surface's format. Rows are pitch bytes apart, which can
// exceed width times pixel size, and copying only BytesPerPixel bytes avoids reading past a
// three-byte pixel.
std::uint32_t rgb_at(SDL_Surface* s, int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

TEST(FramePictures, AScreenshotShowsTheFrameWithTheOpenQuestionOverIt) {
    const auto file = std::filesystem::temp_directory_path() / "pelmora_question_shot.png";
    std::filesystem::remove(file);
    frame_pictures pictures;
    overlays over;
    over.ask("How many sit-ups can you do?", 10);
    screen_overlays shown;
    shown.shown = &over;
    std::string error;
    const draw_list frame{text_op{font_title, text_align::center, text_colour::black, 320, 60,
                                  "Pelmora"}};
    ASSERT_TRUE(pictures.write_png(frame, shown, file, error)) << error;

    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 1136);
    // The panel is white, the screen around it shaded, the prompt dark.
    EXPECT_EQ(rgb_at(png, 320, 180), 0xFFFFFFu);
    // The mask keeps the blue byte alone, enough to tell shade from white.
    EXPECT_LT(rgb_at(png, 10, 1100) & 0xFF, 0xA0u);
    // One dark pixel in the prompt's band is enough, as the exact place of the strokes depends on
    // the font.
    bool prompt_ink = false;
    for (int y = 200; y < 240 && !prompt_ink; ++y)
        for (int x = 60; x < 580; ++x)
            if ((rgb_at(png, x, y) & 0xFF) < 0x60) prompt_ink = true;
    EXPECT_TRUE(prompt_ink);
    SDL_FreeSurface(png);

    EXPECT_FALSE(pictures.write_png(frame, {}, "/no/such/folder/shot.png", error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos);
}

}  // namespace
}  // namespace pelmora::desktop
