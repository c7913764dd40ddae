#pragma once

// UTF-8 text as the app checks it where text comes from outside: scripts,
// backups.
//
// Why not utfcpp (libutfcpp-dev): printable needs the length of each
// well-formed sequence and must go on past a broken one, and utfcpp's checked
// reader tells a broken sequence by throwing, which the page's core, built
// without exceptions, cannot catch. The check is the well-formed byte ranges
// of the Unicode standard's table 3-7, a few lines.

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora {

// The length of the well-formed UTF-8 sequence at text[at], or 0 for a byte
// that starts none (a stray continuation, an overlong form, a surrogate, a
// code point past U+10FFFF, a cut-off sequence).
std::size_t utf8_length(std::string_view text, std::size_t at);

bool is_utf8(std::string_view text);

// Text as a message shows it: bytes that would not print (a NUL, control
// characters, broken UTF-8) as \xNN, and a text longer than `longest` cut
// short with "...", so that a binary file named by mistake gives a readable
// message.
std::string printable(std::string_view text, std::size_t longest = 100);

}  // namespace pelmora
