// Checks the headless pictures of every screen: each file is there, is a
// full picture rather than a blank one, and a few texts lie where the screens
// draw them. Usage: pelmora_check_shots FOLDER (exit status 0 when all hold).

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A copy in row order without padding: in a picture 640 wide, (10, 2) is at 2 × 640 + 10 = 1290.
// at checks no range, so the coordinates have to be clamped first, as find does.
struct picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Converts whatever format was read to 32-bit pixels first, so one loop fits them all. Each way
// out frees the surface made so far, and out is changed only once nothing can fail by returning
// false.
bool load(const std::filesystem::path& file, picture& out) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return false;
    out.width = rgb->w;
    out.height = rgb->h;
    out.pixels.resize(static_cast<std::size_t>(rgb->w) * rgb->h);
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; ++y) {
        // Steps by pitch, the bytes from one row to the next, which may be more than width × 4;
        // going by the width would then shear the picture. The mask drops the unused top byte, so
        // that equal colours compare equal.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch);
        for (int x = 0; x < rgb->w; ++x) out.pixels[static_cast<std::size_t>(y) * rgb->w + x] = row[x] & 0xFFFFFF;
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return true;
}

int channel_sum(std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); }
// Any dark ink: text, outlines, the figures.
bool dark(std::uint32_t p) { return channel_sum(p) < 200; }
// The screens' black text, told apart from the art's dark teal and the labels' ink.
bool black(std::uint32_t p) {
    // Limits the brightest channel, not the sum as dark does. A teal of 0x003C3C sums to 120 and
    // is dark, but its channels reach 60 and so it is not black.
    return std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 50;
}

struct bounds {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    double centre_x() const { return (left + right) / 2.0; }
};

// Cuts the band to the picture, so a band reaching past an edge reads nothing outside. With no
// black pixel in it the result is empty.
bounds find(const picture& p, int x0, int x1, int y0, int y1) {
    bounds b;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x)
            if (black(p.at(x, y))) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// A centred text drawn at (x, y): its black ink within the band [x0, x1) ×
// [y0, y1) is centred on x and starts a little below y, at most `below`.
struct placed_text {
    const char* file;
    const char* what;
    double x, y;
    int x0, x1, y0, y1;
    double below;
};

constexpr int title_y0 = 220, title_y1 = 300;

// A band has to hold the whole text and no other black ink, as either would shift the centre or
// the top. For the first set count that means columns 60 to 151 and rows 596 to 639, with the
// centre within 115 to 125 and the first ink from 600 to 612.
const placed_text texts[] = {
    {"main_menu.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    // The placement question's field holds its default, as the dialog does.
    {"question.png", "the default in the field", 320, 455, 125, 515, 445, 505, 15},
    {"workout_overview.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"workout_overview.png", "the first set count", 120, 600, 60, 152, 596, 640, 12},
    {"set_1.png", "the big number", 320, 400, 0, 640, 395, 540, 40},
    {"set_2.png", "the big number", 320, 400, 0, 640, 395, 540, 40},
    {"set_3.png", "the big number", 320, 400, 0, 640, 395, 540, 40},
    {"rest.png", "the countdown", 320, 480, 0, 640, 475, 600, 40},
    {"tutorial_1.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"tutorial_3.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"feedback.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"day_done.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"level_complete.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"programme_complete.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"record_1.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"record_1.png", "the date of the day done", 230, 480, 100, 370, 476, 506, 10},
    {"record_1.png", "the reps of the day done", 510, 480, 400, 620, 476, 506, 10},
    {"record_1.png", "the all-time total", 510, 330, 400, 620, 326, 356, 10},
    {"record_4.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"settings.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
    {"reset_confirmation.png", "the title", 320, 230, 0, 640, title_y0, title_y1, 20},
};

// Every file named in texts has to be listed here too: the loop over texts passes over a picture
// it cannot read without a word and leaves the report to the loop over screens.
const char* const screens[] = {
    "main_menu.png", "question.png", "workout_overview.png", "set_1.png", "set_2.png",
    "set_3.png", "rest.png", "tutorial_1.png", "tutorial_2.png", "tutorial_3.png",
    "feedback.png", "day_done.png", "level_complete.png", "programme_complete.png",
    "record_1.png", "record_2.png", "record_3.png", "record_4.png", "settings.png",
    "reset_confirmation.png", "message.png",
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        // A wrong call ends with 2, apart from the 1 for pictures that do not hold.
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    int failures = 0;
    // Counts and goes on, so one run lists every problem and the exit status is decided at the
    // end.
    const auto fail = [&failures](const std::string& file, const std::string& why) {
        std::printf("%s: %s\n", file.c_str(), why.c_str());
        ++failures;
    };
    for (const char* name : screens) {
        picture p;
        if (!load(folder / name, p)) {
            fail(name, std::string("cannot be read: ") + IMG_GetError());
            continue;
        }
        if (p.width != 640 || p.height != 1136) {
            fail(name, "is " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                           ", not 640 x 1136");
            continue;
        }
        // A blank or nearly blank picture has few distinct colours, while smoothed text and art
        // bring many. Colours and dark pixels are checked separately, so one picture can be
        // reported for both.
        std::unordered_set<std::uint32_t> colours(p.pixels.begin(), p.pixels.end());
        const auto inked = std::count_if(p.pixels.begin(), p.pixels.end(), dark);
        if (colours.size() < 100)
            fail(name, "has only " + std::to_string(colours.size()) + " colours");
        if (inked < 500) fail(name, "has only " + std::to_string(inked) + " dark pixels");
    }
    for (const placed_text& t : texts) {
        picture p;
        // A picture that is unreadable or of the wrong size was reported in the loop above;
        // counting it again for each of its texts would inflate the number of problems.
        if (!load(folder / t.file, p) || p.width != 640 || p.height != 1136) continue;
        const bounds b = find(p, t.x0, t.x1, t.y0, t.y1);
        char where[160];
        std::snprintf(where, sizeof where, "%s: ink %d…%d × %d…%d, drawn at (%g, %g)", t.what,
                      b.left, b.right, b.top, b.bottom, t.x, t.y);
        // Emptiness comes first, because the edges of an empty box are only its starting values.
        // After that the centre may be off by 5: for x 320, columns 300 to 350 give 325 and pass,
        // 300 to 352 give 326 and fail.
        if (b.empty())
            fail(t.file, std::string(t.what) + ": no black ink in its band");
        else if (std::abs(b.centre_x() - t.x) > 5 || b.top < t.y || b.top > t.y + t.below)
            fail(t.file, where);
        else
            std::printf("%s: %s\n", t.file, where);
    }
    std::printf("%zu pictures, %zu texts checked, %d problem(s)\n", std::size(screens),
                std::size(texts), failures);
    return failures == 0 ? 0 : 1;
}
