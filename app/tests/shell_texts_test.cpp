#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "frame/shell_texts.hpp"

namespace pelmora {
namespace {

bool is_name_char(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }

// What a catalogue built from the table needs of it: one entry per English
// text, each with a word for the translator, and placeholders a tool can
// tell from the words around them.
TEST(ShellTexts, OneEntryPerTextEachWithItsContextAndWellFormedPlaceholders) {
    std::set<std::string_view> seen;
    for (const shell_text_entry& entry : shell_text_table) {
        EXPECT_TRUE(seen.insert(entry.english).second) << "twice: " << entry.english;
        EXPECT_FALSE(entry.english.empty());
        EXPECT_FALSE(entry.context.empty()) << entry.english;
        EXPECT_EQ(entry.english.find("  "), std::string_view::npos) << entry.english;
        for (std::size_t at = 0; at < entry.english.size(); ++at) {
            if (entry.english[at] == '}') ADD_FAILURE() << "a } outside a placeholder: " << entry.english;
            if (entry.english[at] != '{') continue;
            const std::size_t close = entry.english.find('}', at);
            ASSERT_NE(close, std::string_view::npos) << entry.english;
            ASSERT_GT(close, at + 1) << entry.english;
            for (std::size_t i = at + 1; i < close; ++i)
                EXPECT_TRUE(is_name_char(entry.english[i])) << entry.english;
            at = close;
        }
    }
}

TEST(ShellTexts, FillPutsEachValueInItsPlaceholderAndLeavesOthers) {
    EXPECT_EQ(fill(shell_text::saved_in, {{"file", "a.csv"}, {"folder", "/home/u/Documents"}}),
              "Saved a.csv in /home/u/Documents.");
    EXPECT_EQ(fill(shell_text::restored_keeping, {{"file", "b.ini"}}),
              "Restored b.ini. The file it replaced is kept as:\r\n{kept}");
    // A value is put in as it stands, braces and all.
    EXPECT_EQ(fill(shell_text::restored, {{"file", "{kept}"}}), "Restored {kept}.");
    EXPECT_EQ(fill(shell_text::ok, {}), "OK");
}

}  // namespace
}  // namespace pelmora
