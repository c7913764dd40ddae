#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "storage/file_layer.hpp"

namespace pelmora::reliability {

// The whole file as it lies on disk; empty when it cannot be read.
inline std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How many temporary files of the save file's writes lie beside it.
inline int temporaries_beside(const std::filesystem::path& file) {
    const std::string prefix = temporary_prefix_of(file);
    int found = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(file.parent_path(), error), end;
         !error && it != end; it.increment(error))
        if (it->path().filename().string().compare(0, prefix.size(), prefix) == 0) ++found;
    return found;
}

}  // namespace pelmora::reliability
