#pragma once

#include <optional>

#include "frame/images.hpp"

namespace pelmora {

// The height in design units of a frame of an image as its art draws it,
// centred on the image's reference point; nothing where there is no art
// for it (a shell draws a placeholder there).
std::optional<double> image_height(image id, int frame);

}  // namespace pelmora
