#include "frame/image_sizes.hpp"

#include <string>
#include <string_view>

namespace pelmora {
namespace {

struct art_height {
    std::string_view file;  // the picture's file name without .svg
    double height;
};

constexpr art_height heights[] = {
#include "image_sizes.inc"
    {"", 0},  // the end: no picture is named so
};

}  // namespace

std::optional<double> image_height(image id, int frame) {
    // A picture of several frames has one file a frame.
    std::string file(image_name(id));
    if (image_frames(id) > 1) file += "_" + std::to_string(frame);
    for (const art_height& art : heights)
        if (art.file == file) return art.height;
    return std::nullopt;
}

}  // namespace pelmora
