#pragma once

// The app in the user's language. Every text the app shows is English in the
// code, and that English is the key of its translation: a language's
// catalogue is msgfmt's compiled form of its po/LANG.po (a .mo image), read
// here the same on every shell. The desktop carries every catalogue in its
// binary; the page downloads only its own language's.
//
// English is the identity: with no catalogue in use, translated() hands back
// the very text it was given, and nothing is looked up.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pelmora {

// The languages the app speaks besides English, by their catalogue's name.
inline constexpr std::string_view english_language = "en";
inline constexpr std::string_view translated_languages[] = {"de", "fr", "es", "it",
                                                            "pt_BR", "nl", "pl"};

// The form of a count a language's Plural-Forms header chooses, evaluated as
// gettext does: a C expression over n. A header that does not parse chooses
// the first form for one and the second for every other count, as English.
class plural_rule {
public:
    plural_rule() = default;
    // From a header's "nplurals=N; plural=EXPR;".
    static std::optional<plural_rule> parse(std::string_view plural_forms);
    std::size_t form_of(unsigned long n) const;
    std::size_t forms() const { return forms_; }

private:
    std::string expression_ = "n != 1";
    std::size_t forms_ = 2;
};

class text_catalogue {
public:
    // The .mo image of one language; nothing when the bytes are not one,
    // with why in error.
    static std::unique_ptr<text_catalogue> from_mo(std::string_view bytes, std::string& error);

    // The translation of an English text, or nothing where it has none.
    std::optional<std::string_view> find(std::string_view english) const;
    // The form for n of a text with a singular and a plural.
    std::optional<std::string_view> find_plural(std::string_view singular, unsigned long n) const;

    const plural_rule& plurals() const { return plurals_; }
    std::size_t size() const { return entries_.size(); }

private:
    std::string bytes_;  // the strings below point into it
    std::unordered_map<std::string_view, std::vector<std::string_view>> entries_;
    plural_rule plurals_;
};

// The language in force, and its catalogue; English (none) until set. The
// catalogue is kept for the rest of the run, as texts drawn from it are
// views into it.
void use_language(std::string_view language, std::unique_ptr<text_catalogue> texts);
std::string_view current_language();

// The text in the language in force, or the English where it has none.
std::string_view translated(std::string_view english);
// The singular or plural by n, translated into the form n takes.
std::string_view translated_plural(std::string_view singular, std::string_view plural,
                                   unsigned long n);

// A placeholder's name, without its braces, and what stands in for it.
using text_value = std::pair<std::string_view, std::string_view>;
// The text with each {name} of values put in. A placeholder that no value
// names stays as it is written.
std::string fill_text(std::string_view text, std::initializer_list<text_value> values);

// Which of the app's languages a list of locales asks for, best first
// ("de_AT.UTF-8", "pt-BR", "fr"): the first whose language and region are
// one of the app's, or whose language alone is ("de_AT" is German, "pt_PT"
// Brazilian Portuguese); "en" wherever English comes first or none matches.
std::string_view matched_language(const std::vector<std::string_view>& locales);

// The locales the desktop's environment asks for, in gettext's order:
// LANGUAGE's list, then the first of LC_ALL, LC_MESSAGES and LANG that is set.
// The C locale (the first set of those three being "C" or "POSIX") is English
// whatever LANGUAGE says, as gettext has it.
std::vector<std::string_view> environment_locales(const char* language, const char* lc_all,
                                                  const char* lc_messages, const char* lang);

}  // namespace pelmora
