#pragma once

// How the save file's reader takes a line apart, for whatever else must read
// the file's text exactly as the store does (a backup's check).

#include <string_view>

namespace pelmora::ini_text {

// A carriage return counts as a blank, so a line that ended in more than one
// never leaves a value ending in one, which would not read back the same.
inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

inline std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace pelmora::ini_text
