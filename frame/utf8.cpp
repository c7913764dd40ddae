/*
 * Walks text one UTF-8 sequence at a time: utf8_length judges the sequence at one position, and
 * the check and the message form step on by its result, taking 0 as broken.
 */
#include "frame/utf8.hpp"

namespace pelmora {

// at must be below text.size(), since the lead byte is read before any bound is checked; both
// callers loop only while that holds.
std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the byte after the lead
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrower second byte rules out what the lead alone cannot: E0 80 80 would be an
        // overlong form, and ED A0 80 the surrogate U+D800.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = at + 2; i < at + length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

bool is_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string printable(std::string_view text, std::size_t longest) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t at = 0;
    // The limit is tested before each piece, so pieces stay whole and the result can pass longest:
    // at 99 bytes of 100 a four-byte escape still goes in, making 103.
    while (at < text.size() && out.size() < longest) {
        const std::size_t length = utf8_length(text, at);
        const auto c = static_cast<unsigned char>(text[at]);
        if (length == 0 || (length == 1 && ((c < 0x20 && c != '\t') || c == 0x7F))) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    if (at < text.size()) out += "...";
    return out;
}

}  // namespace pelmora
