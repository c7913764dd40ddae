#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pelmora::reliability {

// The whole file as it lies on disk; empty when it cannot be read.
inline std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace pelmora::reliability
