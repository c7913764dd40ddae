/*
 * Turns the app's English texts into the language in force, from a compiled gettext catalogue held
 * in memory. from_mo checks an image, copies it and indexes its strings as views into that copy,
 * and use_language then puts the result in a state shared by the whole process. The translated
 * functions look texts up there and fall back to the English they were given, while plural texts
 * first have a small expression evaluator choose their form by count. Two further helpers pick a
 * language: environment_locales makes an ordered list of locales, and matched_language chooses
 * from it.
 */
#include "frame/catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>

namespace pelmora {

namespace {

// A plural expression read and evaluated in one pass, by precedence from the
// conditional down to a primary; a fault makes the whole expression invalid.
class plural_evaluator {
public:
    // One evaluator serves one expression and one n: the reading position only moves forward, so
    // each count needs a new object.
    plural_evaluator(std::string_view text, unsigned long n) : text_(text), n_(n) {}

    // Text left over after a complete expression is a fault too: in "n 1" the primary takes n, and
    // the 1 that remains makes the result nothing.
    std::optional<unsigned long> evaluate() {
        const unsigned long value = conditional();
        skip_space();
        if (!ok_ || at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    void skip_space() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // Moves past op only on a match. On a refusal only white space has been skipped, so callers
    // can try one operator after another at the same place.
    bool take(std::string_view op) {
        skip_space();
        if (text_.substr(at_, op.size()) != op) return false;
        // "<" must not take the first half of "<=", nor "!" of "!=".
        if (op.size() == 1 && at_ + 1 < text_.size() && text_[at_ + 1] == '=' &&
            (op == "<" || op == ">" || op == "!" || op == "="))
            return false;
        at_ += op.size();
        return true;
    }

    // Reading and evaluating are one act, so both branches are always evaluated and a fault in the
    // branch not chosen still spoils the whole. The recursion makes chains group to the right, as
    // in C. With "n%10==1 && n%100!=11 ? 0 : 1", 21 gives form 0, while 11 fails the second test
    // and gives form 1.
    unsigned long conditional() {
        const unsigned long test = logical_or();
        if (!take("?")) return test;
        const unsigned long yes = conditional();
        if (!take(":")) ok_ = false;
        const unsigned long no = conditional();
        return test ? yes : no;
    }
    // The right operand is called first, before the value so far is looked at. The other way
    // round, C++ would short-circuit a true left side, and the operand's text would stay unread
    // and be taken for a fault.
    unsigned long logical_or() {
        unsigned long value = logical_and();
        while (take("||")) value = (logical_and() != 0) || value;
        return value;
    }
    // Calls the right operand first for the same reason as logical_or: a false left side must not
    // keep it from being read.
    unsigned long logical_and() {
        unsigned long value = equality();
        while (take("&&")) value = (equality() != 0) && value;
        return value;
    }
    unsigned long equality() {
        unsigned long value = relation();
        for (;;) {
            if (take("==")) value = value == relation();
            else if (take("!=")) value = value != relation();
            else return value;
        }
    }
    // Comparisons yield 0 or 1 and group to the left as in C, so "3 > 2 > 1" becomes 1 > 1, which
    // is 0.
    unsigned long relation() {
        unsigned long value = additive();
        for (;;) {
            if (take("<=")) value = value <= additive();
            else if (take(">=")) value = value >= additive();
            else if (take("<")) value = value < additive();
            else if (take(">")) value = value > additive();
            else return value;
        }
    }
    // The arithmetic is unsigned, so a difference below zero wraps to a huge number: for n = 1, "n
    // - 2 < 3" is false.
    unsigned long additive() {
        unsigned long value = multiplicative();
        for (;;) {
            if (take("+")) value += multiplicative();
            else if (take("-")) value -= multiplicative();
            else return value;
        }
    }
    unsigned long multiplicative() {
        unsigned long value = unary();
        for (;;) {
            if (take("*")) {
                value *= unary();
            } else if (take("/") || take("%")) {
                // take has just moved past the operator, so the character before the position
                // tells which of the two it was.
                const bool remainder = text_[at_ - 1] == '%';
                const unsigned long divisor = unary();
                // A zero divisor must be caught before the division, which would be undefined. It
                // marks the expression invalid, so the 0 handed back is never used as a form.
                if (divisor == 0) {
                    ok_ = false;
                    return 0;
                }
                value = remainder ? value % divisor : value / divisor;
            } else {
                return value;
            }
        }
    }
    unsigned long unary() {
        if (take("!")) return !unary();
        return primary();
    }
    // The bottom of the descent: a bracketed expression, n, or a decimal number. Anything else,
    // the end of the text included, is a fault, which is how an empty expression or a missing
    // operand is caught.
    unsigned long primary() {
        skip_space();
        if (take("(")) {
            const unsigned long value = conditional();
            if (!take(")")) ok_ = false;
            return value;
        }
        if (at_ < text_.size() && text_[at_] == 'n') {
            ++at_;
            return n_;
        }
        if (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            unsigned long value = 0;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
                value = value * 10 + static_cast<unsigned long>(text_[at_++] - '0');
            return value;
        }
        ok_ = false;
        return 0;
    }

    std::string_view text_;
    unsigned long n_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The value of "name: value" on a line of a catalogue's header.
std::optional<std::string_view> header_field(std::string_view header, std::string_view name) {
    // Each round cuts one line off the front. Both min calls matter for a last line with no
    // newline: find gives npos, the line becomes the rest, and the header becomes empty, which
    // ends the loop.
    while (!header.empty()) {
        const std::size_t end = std::min(header.find('\n'), header.size());
        const std::string_view line = header.substr(0, end);
        header.remove_prefix(std::min(end + 1, header.size()));
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ':')
            return trimmed(line.substr(name.size() + 1));
    }
    return std::nullopt;
}

// texts is either null, which means English, or points at a catalogue owned by kept.
struct language_state {
    std::string language{english_language};
    const text_catalogue* texts = nullptr;
    // Every catalogue once used, so a view handed out stays valid.
    std::vector<std::unique_ptr<text_catalogue>> kept;
};

language_state& state() {
    static language_state s;
    return s;
}

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which a plain char may hold.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<plural_rule> plural_rule::parse(std::string_view plural_forms) {
    const std::size_t count_at = plural_forms.find("nplurals=");
    // The search starts behind "nplurals=", 9 characters long. In "nplurals=2; plural=(n != 1);"
    // the count is read at 9, "plural=" is found at 12, and the expression starts 7 further on and
    // ends before the semicolon.
    const std::size_t rule_at = plural_forms.find("plural=", count_at == std::string_view::npos
                                                                 ? 0
                                                                 : count_at + 9);
    if (count_at == std::string_view::npos || rule_at == std::string_view::npos)
        return std::nullopt;
    std::size_t forms = 0;
    for (std::size_t i = count_at + 9;
         i < plural_forms.size() && std::isdigit(static_cast<unsigned char>(plural_forms[i])); ++i)
        forms = forms * 10 + static_cast<std::size_t>(plural_forms[i] - '0');
    std::string_view expression = plural_forms.substr(rule_at + 7);
    expression = trimmed(expression.substr(0, expression.find(';')));
    // A header with no digits after "nplurals=" leaves forms at 0 and is refused here as well.
    if (forms == 0 || forms > 6) return std::nullopt;
    plural_rule rule;
    rule.expression_ = std::string(expression);
    rule.forms_ = forms;
    // Each count a catalogue could meet in a day's use must choose a form it has.
    for (unsigned long n = 0; n < 1000; ++n) {
        const auto form = plural_evaluator(rule.expression_, n).evaluate();
        if (!form || *form >= forms) return std::nullopt;
    }
    return rule;
}

// parse has tried the counts below 1000 only, so a larger one may still fail or choose a form out
// of range; it then gets the English choice. The result can exceed the forms an entry has, which
// find_plural checks.
std::size_t plural_rule::form_of(unsigned long n) const {
    const auto form = plural_evaluator(expression_, n).evaluate();
    if (!form || *form >= forms_) return n == 1 ? 0 : 1;
    return static_cast<std::size_t>(*form);
}

std::unique_ptr<text_catalogue> text_catalogue::from_mo(std::string_view bytes, std::string& error) {
    auto out = std::make_unique<text_catalogue>();
    // The copy comes before any view is taken, since keys and forms are views into bytes_ and must
    // not depend on the caller's buffer. The object stays at one heap address from here on, so the
    // views hold as long as it lives.
    out->bytes_ = std::string(bytes);
    const std::string& b = out->bytes_;
    // The header of a .mo image is seven 32-bit words, 28 bytes. word_at checks no bounds itself,
    // so this test is what permits the reads at 0, 8, 12 and 16 below.
    if (b.size() < 28) {
        error = "too short for a compiled catalogue";
        return nullptr;
    }
    const auto word_at = [&](std::size_t at, bool swapped) -> std::uint32_t {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
        return swapped ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                       : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
    };
    // The image may be in either byte order. The magic number is tried as little-endian first,
    // then as big-endian, and the order that fits is used for every later word.
    bool swapped = false;
    if (word_at(0, false) != 0x950412deu) {
        swapped = true;
        if (word_at(0, true) != 0x950412deu) {
            error = "not a compiled catalogue (no .mo magic number)";
            return nullptr;
        }
    }
    const std::uint32_t count = word_at(8, swapped);
    const std::uint32_t originals = word_at(12, swapped);
    const std::uint32_t translations = word_at(16, swapped);
    // Each table holds count pairs of words, 8 bytes each. Dividing the room left, rather than
    // multiplying count, avoids an overflow: with 100 bytes and a table at 28, at most 72 / 8 = 9
    // entries fit.
    const auto table_fits = [&](std::uint32_t table) {
        return table <= b.size() && count <= (b.size() - table) / 8;
    };
    if (!table_fits(originals) || !table_fits(translations)) {
        error = "its string tables lie past its end";
        return nullptr;
    }
    // A pair is a length, then an offset from the start of the image. The offset is tested first
    // so that the subtraction cannot wrap, and the length is compared with what remains instead of
    // adding the two. i must be below count.
    const auto string_at = [&](std::uint32_t table, std::uint32_t i) -> std::optional<std::string_view> {
        const std::uint32_t length = word_at(table + 8 * i, swapped);
        const std::uint32_t offset = word_at(table + 8 * i + 4, swapped);
        if (offset > b.size() || length > b.size() - offset) return std::nullopt;
        return std::string_view(b).substr(offset, length);
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto original = string_at(originals, i);
        const auto translation = string_at(translations, i);
        if (!original || !translation) {
            error = "entry " + std::to_string(i) + " lies past its end";
            return nullptr;
        }
        // The entry with an empty original is the catalogue's header. It is not stored, so looking
        // up an empty text does not return the header. Without a Plural-Forms line that parses,
        // the default rule stays.
        if (original->empty()) {
            if (const auto forms = header_field(*translation, "Plural-Forms"))
                if (const auto rule = plural_rule::parse(*forms)) out->plurals_ = *rule;
            continue;
        }
        // A plural entry's key is its singular; its forms are split at NUL.
        const std::string_view key = original->substr(0, original->find('\0'));
        std::vector<std::string_view> forms;
        std::string_view rest = *translation;
        // A translation without a NUL gives one form, and even an empty one gives one empty form,
        // so the list always has a first element, which find relies on.
        for (;;) {
            const std::size_t nul = rest.find('\0');
            forms.push_back(rest.substr(0, nul));
            if (nul == std::string_view::npos) break;
            rest.remove_prefix(nul + 1);
        }
        // emplace keeps the entry already there, so the first of two with the same key wins.
        out->entries_.emplace(key, std::move(forms));
    }
    return out;
}

// An empty translation counts as none, so the caller falls back to English. For a plural entry
// this gives its first form.
std::optional<std::string_view> text_catalogue::find(std::string_view english) const {
    const auto found = entries_.find(english);
    if (found == entries_.end() || found->second.front().empty()) return std::nullopt;
    return found->second.front();
}

std::optional<std::string_view> text_catalogue::find_plural(std::string_view singular,
                                                       unsigned long n) const {
    const auto found = entries_.find(singular);
    if (found == entries_.end()) return std::nullopt;
    const std::size_t form = plurals_.form_of(n);
    if (form >= found->second.size() || found->second[form].empty()) return std::nullopt;
    return found->second[form];
}

void use_language(std::string_view language, std::unique_ptr<text_catalogue> texts) {
    language_state& s = state();
    s.language = std::string(language);
    // The raw pointer is taken before the move below, which leaves texts null. Moving the owner
    // into kept does not move the catalogue, so the pointer stays good, also when kept grows.
    s.texts = texts.get();
    if (texts) s.kept.push_back(std::move(texts));
}

// The view is into the stored name and holds only until the next use_language.
std::string_view current_language() { return state().language; }

// Without a translation the result is the argument's own view, so it lives no longer than the text
// passed in.
std::string_view translated(std::string_view english) {
    const text_catalogue* texts = state().texts;
    if (!texts) return english;
    return texts->find(english).value_or(english);
}

std::string_view translated_plural(std::string_view singular, std::string_view plural,
                                   unsigned long n) {
    if (const text_catalogue* texts = state().texts)
        if (const auto found = texts->find_plural(singular, n)) return *found;
    // The English choice, by which 0 takes the plural.
    return n == 1 ? singular : plural;
}

// Copies the text between placeholders and each value once; a value is not searched for braces
// itself. With n given as "3", "{n} of {m}" becomes "3 of {m}".
std::string fill_text(std::string_view text, std::initializer_list<text_value> values) {
    std::string out;
    out.reserve(text.size() + 32);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        out.append(text.substr(at, open - at));
        const text_value* value = nullptr;
        // The loop runs to the end, so the last of several values with the same name is used.
        for (const text_value& v : values)
            if (v.first == name) value = &v;
        if (value)
            out.append(value->second);
        else
            out.append(text.substr(open, close - open + 1));
        at = close + 1;
    }
    // Also takes in the text before an opening brace that is never closed, as at has not moved
    // past it.
    out.append(text.substr(at));
    return out;
}

// Each locale is tried in full, region and then language alone, before the next, so "pt_PT"
// followed by "fr" gives "pt_BR". The result is a view of one of the app's own constants, never of
// the list.
std::string_view matched_language(const std::vector<std::string_view>& locales) {
    for (const std::string_view locale : locales) {
        // "pt-BR.UTF-8@euro" is "pt_br"; its language alone "pt".
        std::string wanted = lower(locale.substr(0, locale.find_first_of(".@")));
        std::replace(wanted.begin(), wanted.end(), '-', '_');
        if (wanted.empty()) continue;
        const std::string language = wanted.substr(0, wanted.find('_'));
        // English has no entry in translated_languages, so without this test "en_GB" followed by
        // "de" would give German.
        if (language == english_language) return english_language;
        for (const std::string_view known : translated_languages)
            if (lower(known) == wanted) return known;
        for (const std::string_view known : translated_languages)
            if (lower(known.substr(0, known.find('_'))) == language) return known;
    }
    return english_language;
}

// The locales returned from the arguments are views into those strings, which must outlive the
// list. A null or empty argument counts as not set.
std::vector<std::string_view> environment_locales(const char* language, const char* lc_all,
                                                  const char* lc_messages, const char* lang) {
    std::string_view locale;
    for (const char* value : {lc_all, lc_messages, lang})
        if (value && *value) {
            locale = value;
            break;
        }
    if (locale == "C" || locale == "POSIX") return {"en"};
    std::vector<std::string_view> out;
    // Empty parts are dropped: "de::fr" gives "de" and "fr".
    for (std::string_view list = language ? language : ""; !list.empty();) {
        const std::size_t colon = std::min(list.find(':'), list.size());
        if (colon > 0) out.push_back(list.substr(0, colon));
        list.remove_prefix(std::min(colon + 1, list.size()));
    }
    if (!locale.empty()) out.push_back(locale);
    // With nothing set the list is empty, which matched_language answers with English.
    return out;
}

}  // namespace pelmora
