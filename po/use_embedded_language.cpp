/*
 * Finds a language's built-in bytes, parses them and only then switches, so a failure returns
 * before use_language is called.
 */
#include "po/embedded_catalogues.hpp"

namespace pelmora {

bool use_embedded_language(std::string_view language, std::string& error) {
    if (language == english_language) {
        use_language(english_language, nullptr);
        return true;
    }
    const std::string_view bytes = embedded_catalogue(language);
    if (bytes.empty()) {
        error = "this build has no catalogue for " + std::string(language);
        return false;
    }
    // On failure from_mo's own reason in error is what the caller gets.
    std::unique_ptr<text_catalogue> texts = text_catalogue::from_mo(bytes, error);
    if (!texts) return false;
    use_language(language, std::move(texts));
    return true;
}

}  // namespace pelmora
