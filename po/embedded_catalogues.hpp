#pragma once

// The compiled catalogue (msgfmt's .mo) of each language in po/LINGUAS, built
// into the desktop's binary so it needs no file beside it.

#include <memory>
#include <string>
#include <string_view>

#include "frame/catalogue.hpp"

namespace pelmora {

// The .mo bytes of a language; empty for English or a language not built in.
std::string_view embedded_catalogue(std::string_view language);

// Puts a language in force with its built-in catalogue; English needs none.
// False, with why, for a language the binary lacks or a catalogue unread.
bool use_embedded_language(std::string_view language, std::string& error);

}  // namespace pelmora
