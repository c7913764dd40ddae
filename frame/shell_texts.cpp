/*
 * Fills a shell text's {name} placeholders with the caller's values in one pass from left to
 * right.
 */
#include "frame/shell_texts.hpp"

namespace pelmora {

std::string fill(shell_text id, std::initializer_list<text_value> values) {
    const std::string_view text = text_of(id);
    std::string out;
    out.reserve(text.size() + 32);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open + 1);
        // A brace left open ends the scan, and the rest is copied as written.
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        out.append(text.substr(at, open - at));
        const text_value* value = nullptr;
        // The search runs on after a match, so the last of two values with one name wins.
        for (const text_value& v : values)
            if (v.first == name) value = &v;
        if (value)
            out.append(value->second);
        else
            out.append(text.substr(open, close - open + 1));
        // Moves on in the template, not in the output, so braces inside a value are not expanded.
        at = close + 1;
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace pelmora
