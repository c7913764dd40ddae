#pragma once

#include <memory>
#include <string>

#include "storage/file_layer.hpp"

namespace pelmora::web {

// Files kept as localStorage items named key_prefix + the file's name
// ("pelmora/" + "savedata.ini").
std::unique_ptr<file_layer> make_local_storage_layer(std::string key_prefix);

}  // namespace pelmora::web
