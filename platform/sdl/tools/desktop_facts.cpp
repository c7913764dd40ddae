// What the desktop hands its sound device and where it writes each button's
// label, as JSON on standard output: the page's test checks that the page
// plays the same samples and paints each label in the same place.
//   pelmora_desktop_facts sounds RATE
//     {"rate":R,"sounds":{"click":[sample,...],...}}
//   pelmora_desktop_facts labels
//     [{"op":{the button's draw list op},"ink":[left,top,right,bottom]},...]
// A label's ink is in design units, measured at two pixels a unit over art
// that draws nothing, so that only the label leaves ink.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "frame/draw_list_json.hpp"
#include "frame/sounds.hpp"
#include "platform/sdl/snapshot.hpp"

namespace {

using namespace pelmora;

int usage() {
    std::fputs("usage: pelmora_desktop_facts sounds RATE | labels\n", stderr);
    return 2;
}

int print_sounds(int rate) {
    std::string out = "{\"rate\":" + std::to_string(rate) + ",\"sounds\":{";
    for (const sound_entry& entry : sound_catalogue()) {
        if (entry.id != sound::sound_click) out += ',';
        append_json_string(out, entry.name);
        out += ":[";
        bool first = true;
        for (const std::int16_t sample : render_sound(entry.id, rate)) {
            if (!first) out += ',';
            first = false;
            out += std::to_string(sample);
        }
        out += ']';
    }
    std::printf("%s}}\n", out.c_str());
    return 0;
}

// Art of every picture's size that draws nothing.
std::filesystem::path blank_art() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("pelmora_blank_art_" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(folder / "images");
    for (const image_entry& entry : image_catalogue())
        for (int frame = 0; frame < entry.frames; ++frame) {
            std::string file(entry.name);
            if (entry.frames > 1) file += "_" + std::to_string(frame);
            const std::string w = std::to_string(static_cast<int>(entry.art.width));
            const std::string h = std::to_string(static_cast<int>(entry.art.height));
            std::ofstream(folder / "images" / (file + ".svg"))
                << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
                << "\" viewBox=\"0 0 " << w << ' ' << h << "\"></svg>\n";
        }
    return folder;
}

int print_labels() {
    constexpr int scale = 2;
    const std::filesystem::path art = blank_art();
    int status = 0;
    {
        desktop::snapshot shot(art, scale);
        if (!shot.ok()) {
            std::fprintf(stderr, "pelmora_desktop_facts: %s\n", shot.error().c_str());
            status = 1;
        } else {
            shot.draw({});
            const std::uint32_t background = shot.pixel(0, 0);
            std::string out = "[";
            for (const image_entry& entry : image_catalogue()) {
                if (entry.label.empty()) continue;
                // Off the centre line, so that a label placed by the wrong
                // x shows; a selectable button unselected, its label dark.
                const image_op op{entry.id, entry.frames > 1 ? 1 : 0, 250, 500};
                shot.draw({op});
                int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        if (shot.pixel(x, y) != background) {
                            left = std::min(left, x);
                            right = std::max(right, x + 1);
                            top = std::min(top, y);
                            bottom = std::max(bottom, y + 1);
                        }
                if (right < 0) {
                    std::fprintf(stderr, "pelmora_desktop_facts: %s drew no label\n",
                                 std::string(entry.name).c_str());
                    status = 1;
                    continue;
                }
                const std::string list = draw_list_json_text({op});
                if (out.size() > 1) out += ',';
                out += "{\"op\":" + list.substr(1, list.size() - 2) + ",\"ink\":[";
                for (const int edge : {left, top, right, bottom})
                    out += std::to_string(static_cast<double>(edge) / scale) + (edge == bottom ? "" : ",");
                out += "]}";
            }
            std::printf("%s]\n", out.c_str());
        }
    }
    std::filesystem::remove_all(art);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "labels") return print_labels();
    if (argc == 3 && std::string_view(argv[1]) == "sounds") {
        char* end = nullptr;
        const long rate = std::strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || rate < lowest_sample_rate ||
            rate > highest_sample_rate) {
            std::fprintf(stderr, "pelmora_desktop_facts: %s is no sample rate (%d to %d)\n",
                         argv[2], lowest_sample_rate, highest_sample_rate);
            return 2;
        }
        return print_sounds(static_cast<int>(rate));
    }
    return usage();
}
