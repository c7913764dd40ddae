#pragma once

// How the save file's reader takes its text apart, line by line, for
// whatever else must read the file's text exactly as the store does (a
// backup's check).

#include <cstddef>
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

// One line of the file.
struct line {
    std::size_t number = 0;  // counting from 1
    std::string_view raw;    // as written, without its line feed
    std::string_view text;   // without the blanks at either end
};

// What a line holds, as the store reads it.
struct line_parts {
    enum class kind {
        nothing,           // blank, or a comment (';' or '#')
        section,           // "[name]", maybe something after it
        unclosed_section,  // '[' with no ']': the store skips it
        key,               // "key = value"
        not_a_key,         // no '=', or nothing before it: the store skips it
    };
    kind what = kind::nothing;
    std::string_view name;   // a section's name, or a key
    std::string_view value;  // a key's value, any quotes around it still on
    std::string_view after;  // what follows a section's ']'
};

inline line_parts parts_of(std::string_view text) {
    using kind = line_parts::kind;
    line_parts parts;
    if (text.empty() || text.front() == ';' || text.front() == '#') return parts;
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            parts.what = kind::unclosed_section;
            return parts;
        }
        parts.what = kind::section;
        parts.name = trim(text.substr(1, close - 1));
        parts.after = trim(text.substr(close + 1));
        return parts;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || trim(text.substr(0, equals)).empty()) {
        parts.what = kind::not_a_key;
        return parts;
    }
    parts.what = kind::key;
    parts.name = trim(text.substr(0, equals));
    parts.value = trim(text.substr(equals + 1));
    return parts;
}

// Hands each line of a file's text to each(line), after the byte-order mark
// that some editors put at its start, until each returns false.
template <class Each>
void for_each_line(std::string_view text, Each each) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark)
        text.remove_prefix(byte_order_mark.size());
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!each(line{++number, raw, trim(raw)})) return;
    }
}

}  // namespace pelmora::ini_text
