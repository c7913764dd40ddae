#include "frame/image_sizes.hpp"

#include <string>
#include <string_view>

namespace pelmora {
namespace {

struct art_size {
    std::string_view file;  // the picture's file name without .svg
    double width;
    double height;
};

constexpr art_size sizes[] = {
#include "image_sizes.inc"
    {"", 0, 0},  // the end: no picture is named so
};

}  // namespace

std::optional<picture_size> image_size(image id, int frame) {
    // A picture of several frames has one file a frame.
    std::string file(image_name(id));
    if (image_frames(id) > 1) file += "_" + std::to_string(frame);
    for (const art_size& s : sizes)
        if (s.file == file) return picture_size{s.width, s.height};
    return std::nullopt;
}

}  // namespace pelmora
