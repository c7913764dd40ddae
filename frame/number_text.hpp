#pragma once

// Numbers as text, for the save file and the draw list's JSON. A text is
// read as the C library's strtod reads it in the "C" locale: leading blanks,
// a sign, a decimal or hexadecimal significand with its exponent, rounded to
// the nearest double (ties to even), every digit counted. The save file's
// numbers are written as the shortest of printf's %.15g, %.16g and %.17g
// that reads back as the same double.
//
// Why not strtod itself: where long double is 128 bits wide (WebAssembly),
// the C library's strtod computes in 128-bit floating point done in
// software, 4 KB of the web page's core of 49 (brotli); this reader needs
// none of it. Why not std::from_chars and std::to_chars: the libc++ of
// Debian's emscripten (3.1.6) has them deleted for floating point, and the
// same code builds the page.

#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// The save file's text of a number: the shortest of %.15g, %.16g and
// %.17g that reads back as the same number.
std::string format_number(double value);
// The number a value holds, or nothing for text, NaN, infinity (or a number
// too large for a double) or anything after the number.
std::optional<double> parse_number(std::string_view text);

}  // namespace pelmora
