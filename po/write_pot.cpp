// Writes the translators' template, po/pelmora.pot, from the two tables of
// the app's texts: the screens' and the shells'. The tables are C++ data
// that xgettext cannot read as calls, so this reads them as the program
// does, and nothing is in the template that is not in a table.
//
//   pelmora_write_pot FILE

#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frame/screen_texts.hpp"
#include "frame/shell_texts.hpp"

namespace {

struct pot_entry {
    std::string english;
    std::string plural;
    std::vector<std::string> contexts;
};

// A text as a po string: escaped, and broken after each line break so a
// translator sees the lines as the screen shows them.
std::string po_string(std::string_view text) {
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\': pieces.back() += "\\\\"; break;
            case '"': pieces.back() += "\\\""; break;
            case '\r': pieces.back() += "\\r"; break;
            case '\t': pieces.back() += "\\t"; break;
            case '\n':
                pieces.back() += "\\n";
                if (i + 1 < text.size()) pieces.emplace_back();
                break;
            default: pieces.back() += c;
        }
    }
    if (pieces.size() == 1) return "\"" + pieces.front() + "\"";
    std::string out = "\"\"";
    for (const std::string& piece : pieces) out += "\n\"" + piece + "\"";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pelmora_write_pot FILE\n";
        return 2;
    }
    std::vector<pot_entry> entries;
    std::map<std::string, std::size_t, std::less<>> index;
    const auto add = [&](std::string_view english, std::string_view plural,
                         std::string_view context) {
        const auto found = index.find(english);
        if (found != index.end()) {
            entries[found->second].contexts.emplace_back(context);
            return;
        }
        index.emplace(std::string(english), entries.size());
        entries.push_back({std::string(english), std::string(plural), {std::string(context)}});
    };
    for (const auto& entry : pelmora::screen_text_table)
        add(entry.english, entry.plural, entry.context);
    for (const auto& entry : pelmora::shell_text_table) add(entry.english, {}, entry.context);

    std::ofstream out(argv[1], std::ios::binary);
    out << "# The texts of Pelmora, for translators.\n"
           "# Written by pelmora_write_pot from frame/screen_texts.hpp and\n"
           "# frame/shell_texts.hpp: change those, then `cmake --build build --target pot`.\n"
           "#\n"
           "# Keep every {name} as it is; the app puts a value in its place.\n"
           "# \\r\\n ends a line on the screen: a text must fit its place, which\n"
           "# `ctest -R Fit` checks with the real fonts.\n"
           "#, fuzzy\n"
           "msgid \"\"\n"
           "msgstr \"\"\n"
           "\"Project-Id-Version: Pelmora\\n\"\n"
           "\"Language: \\n\"\n"
           "\"MIME-Version: 1.0\\n\"\n"
           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Content-Transfer-Encoding: 8bit\\n\"\n"
           "\"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n\"\n";
    for (const pot_entry& entry : entries) {
        out << "\n";
        for (const std::string& context : entry.contexts) out << "#. " << context << "\n";
        if (entry.english.find('{') != std::string::npos) out << "#, no-c-format\n";
        out << "msgid " << po_string(entry.english) << "\n";
        if (!entry.plural.empty()) {
            out << "msgid_plural " << po_string(entry.plural) << "\n"
                << "msgstr[0] \"\"\nmsgstr[1] \"\"\n";
        } else {
            out << "msgstr \"\"\n";
        }
    }
    if (!out.flush()) {
        std::cerr << "pelmora_write_pot: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
