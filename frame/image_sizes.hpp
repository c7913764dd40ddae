#pragma once

#include <optional>

#include "frame/images.hpp"

namespace pelmora {

struct picture_size {
    double width = 0;
    double height = 0;
};

// The size in design units of a frame of an image as its art draws it,
// centred on the image's reference point; nothing where there is no art
// for it (a shell draws a placeholder there).
std::optional<picture_size> image_size(image id, int frame);

}  // namespace pelmora
