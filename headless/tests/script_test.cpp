/*
 * Checks how script text becomes commands and what is said of a line that cannot. One test reads a
 * script of good lines and looks at every action in it; a table of bad lines then runs through a
 * single parameterised test, each line placed third in a short script. The rest cover empty
 * scripts, byte-order marks, bytes that are not text, the length of a message and stopping at the
 * first bad line. All go through parse_script, so an error is also expected to leave no commands.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "frame/date_time.hpp"
#include "headless/script.hpp"

namespace pelmora::sim {
namespace {

// The script mixes in what must not disturb the reading: comments, a blank line, leading blanks, a
// carriage return and a last line without a newline.
TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    const parsed_script script = parse_script(
        "# a comment\n"
        "\n"
        "frames 12\n"
        "press 320 650.5\n"
        "  press -3 .5\r\n"
        "answer -7\n"
        "cancel\n"
        "now 2026-03-05T21:30:00\n"
        "social AUTHORISED\n"
        "social-result fail\n"
        "ad Ready\n"
        "   # an indented comment\n"
        "dump\n"
        "screenshot out/menu.png");
    ASSERT_TRUE(script.ok()) << script.error;
    // Fourteen lines less two comments and a blank one. It has to be an ASSERT, since the checks
    // below index up to c[10].
    ASSERT_EQ(script.commands.size(), 11u);
    const auto& c = script.commands;

    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(std::get<run_frames>(c[0].action).count, 12);
    EXPECT_EQ(std::get<press_at>(c[1].action).x, 320);
    // 650.5, like the 0.5 below, is exact in binary, so plain equality is enough.
    EXPECT_EQ(std::get<press_at>(c[1].action).y, 650.5);
    EXPECT_EQ(c[2].line, 5);
    // The text keeps its leading blanks but not the carriage return.
    EXPECT_EQ(c[2].text, "  press -3 .5");
    EXPECT_EQ(std::get<press_at>(c[2].action).x, -3);
    EXPECT_EQ(std::get<press_at>(c[2].action).y, 0.5);
    EXPECT_EQ(std::get<answer_question>(c[3].action).value, -7);
    EXPECT_TRUE(std::holds_alternative<cancel_question>(c[4].action));
    // The clock is held as a double, so it is turned back into text to compare.
    EXPECT_EQ(iso_text(std::get<set_clock>(c[5].action).date_time), "2026-03-05T21:30:00");
    EXPECT_EQ(std::get<set_social_status>(c[6].action).status, login_status::authorised);
    EXPECT_FALSE(std::get<set_post_result>(c[7].action).succeed);
    EXPECT_EQ(std::get<set_ad_status>(c[8].action).status, interstitial_status::ready);
    EXPECT_EQ(c[9].line, 13);
    EXPECT_TRUE(std::holds_alternative<dump_state>(c[9].action));
    EXPECT_EQ(std::get<take_screenshot>(c[10].action).file, "out/menu.png");
}

TEST(ScriptParser, AnEmptyScriptIsGood) {
    // Two ways to have no commands: no line at all, and only lines that are skipped.
    EXPECT_TRUE(parse_script("").ok());
    EXPECT_TRUE(parse_script("\n# nothing\n\n").commands.empty());
}

struct bad_line {
    const char* line;
    const char* problem;  // a part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// bad_line. Without it, a failing case would be printed as the raw bytes of the struct.
void PrintTo(const bad_line& bad, std::ostream* out) { *out << '\'' << bad.line << '\''; }

class ScriptParserErrors : public testing::TestWithParam<bad_line> {};

// The bad line is always the third, after two good ones.
TEST_P(ScriptParserErrors, NameTheLineAndStopTheWholeScript) {
    // The good "frames 1" has been read by the time the third line fails, so the empty command
    // list shows that it was dropped again.
    const bad_line& bad = GetParam();
    const parsed_script script =
        parse_script(std::string("frames 1\n# fine\n") + bad.line + "\ndump\n");
    ASSERT_FALSE(script.ok()) << bad.line;
    EXPECT_TRUE(script.commands.empty());
    EXPECT_NE(script.error.find("line 3"), std::string::npos) << script.error;
    // The line is expected back unchanged in quotes, which holds only for short lines of printable
    // characters; others belong in the tests further down.
    EXPECT_NE(script.error.find(std::string("'") + bad.line + "'"), std::string::npos)
        << script.error;
    EXPECT_NE(script.error.find(bad.problem), std::string::npos) << script.error;
}

// The cases follow the order of the checks: name, number of arguments, then their form. "now
// 2026-03-05 21:30:00" is refused for its count, as the blank makes two words, before any date is
// read. The two long numbers overflow their types, long long for frames and int for answer.
INSTANTIATE_TEST_SUITE_P(
    BadLines, ScriptParserErrors,
    testing::Values(bad_line{"jump 3", "unknown command 'jump'"},
                    bad_line{"Frames 3", "unknown command 'Frames'"},
                    bad_line{"frames", "missing an argument"},
                    bad_line{"press 10", "missing an argument"},
                    bad_line{"now", "missing an argument"},
                    bad_line{"frames 1 2", "extra argument"},
                    bad_line{"dump now", "extra argument"},
                    bad_line{"cancel 1", "extra argument"},
                    bad_line{"social IDLE NOW", "extra argument"},
                    bad_line{"frames -1", "whole number of frames, not '-1'"},
                    bad_line{"frames 2.5", "whole number of frames"},
                    bad_line{"frames ten", "whole number of frames"},
                    bad_line{"frames 99999999999999999999", "whole number of frames"},
                    bad_line{"press x 650", "not 'x'"},
                    bad_line{"press 320 1e3", "not '1e3'"},
                    bad_line{"press 320 nan", "not 'nan'"},
                    bad_line{"press 320 .", "not '.'"},
                    bad_line{"press 3.2.0 5", "not '3.2.0'"},
                    bad_line{"answer 1.5", "whole number, not '1.5'"},
                    bad_line{"answer 99999999999", "whole number"},
                    bad_line{"answer -", "whole number"},
                    bad_line{"now 2026-02-30T10:00:00", "YYYY-MM-DDTHH:MM:SS, not"},
                    bad_line{"now 2026-03-05 21:30:00", "extra argument"},
                    bad_line{"now 2026-03-05T24:00:00", "YYYY-MM-DDTHH:MM:SS"},
                    bad_line{"now tomorrow", "YYYY-MM-DDTHH:MM:SS"},
                    bad_line{"now +026-03-05T21:30:00", "not '+026-03-05T21:30:00'"},
                    bad_line{"social-result maybe", "ok or fail, not 'maybe'"},
                    // The statuses are the platform's own words, exactly.
                    bad_line{"social authorised",
                             "social takes IDLE, OPENING, AUTHORISED, FAILED or DENIED, not "
                             "'authorised'"},
                    bad_line{"ad ready", "ad takes Idle, Loading, Ready, Shown or Failed, not 'ready'"},
                    bad_line{"ad Loaded", "not 'Loaded'"}));

TEST(ScriptParser, TakesUtf8TextAndSkipsByteOrderMarks) {
    // The marks are literals of their own because a hex escape takes in every hex digit that
    // follows: "\xBFframes" would swallow the f.
    const parsed_script script = parse_script(
        "\xEF\xBB\xBF"
        "frames 1\n"
        "\xEF\xBB\xBF"
        "social AUTHORISED\n"
        "screenshot caf\xC3\xA9/\xF0\x9F\x92\xAA.png\n"
        "# \xFF comments are not read\n");
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(script.commands.size(), 3u);
    // The mark is gone from the stored text as well, not just from the command's name.
    EXPECT_EQ(script.commands[0].text, "frames 1");
    EXPECT_EQ(std::get<set_social_status>(script.commands[1].action).status,
              login_status::authorised);
    // The file name keeps its bytes exactly as written, with no escaping.
    EXPECT_EQ(std::get<take_screenshot>(script.commands[2].action).file,
              "caf\xC3\xA9/\xF0\x9F\x92\xAA.png");
}

// A line that is not text, such as a binary file named as the script, is
// refused, and the message shows its bytes rather than printing them raw.
TEST(ScriptParser, RefusesLinesThatAreNotTextAndShowsTheirBytes) {
    struct bad_bytes {
        std::string line;
        std::string shown;
        std::string problem;
    };
    using namespace std::string_literals;
    // The s suffix matters where a line holds a NUL: converted from a plain literal, the string
    // would stop there. The last two cases are valid UTF-8, so they pass the byte checks and fail
    // later, at the name and at the number.
    const bad_bytes cases[] = {
        {"frames 1\0"s, "'frames 1\\x00'", "holds a NUL byte"},
        {"\0"s, "'\\x00'", "holds a NUL byte"},
        {"social \xFF", "'social \\xFF'", "not UTF-8"},
        {"social \x80", "'social \\x80'", "not UTF-8"},             // a lone continuation
        {"social \xC0\x80", "'social \\xC0\\x80'", "not UTF-8"},   // an overlong NUL
        {"social \xED\xA0\x80", "'social \\xED\\xA0\\x80'", "not UTF-8"},  // a surrogate
        {"social \xF4\x90\x80\x80", "'social \\xF4\\x90\\x80\\x80'", "not UTF-8"},  // past U+10FFFF
        {"social caf\xC3", "'social caf\\xC3'", "not UTF-8"},      // cut short
        {"fra\x01mes 2", "'fra\\x01mes'", "unknown command"},
        {"frames 1\x7F", "'frames 1\\x7F'", "whole number of frames, not '1\\x7F'"},
    };
    for (const bad_bytes& bad : cases) {
        const parsed_script script = parse_script("frames 1\n" + bad.line + "\ndump\n");
        EXPECT_FALSE(script.ok()) << bad.shown;
        EXPECT_TRUE(script.commands.empty()) << bad.shown;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with these words.
        EXPECT_EQ(script.error.rfind("script line 2 ", 0), 0u) << script.error;
        EXPECT_NE(script.error.find(bad.shown), std::string::npos) << script.error;
        EXPECT_NE(script.error.find(bad.problem), std::string::npos) << script.error;
    }
}

TEST(ScriptParser, AVeryLongBadLineIsCutInTheMessage) {
    // The message quotes both the whole line and the unknown name, here "jump"; only the line is
    // long, at 5005 characters, so it is the one that must be cut.
    const std::string line = "jump " + std::string(5000, 'x');
    const parsed_script script = parse_script(line);
    EXPECT_FALSE(script.ok());
    EXPECT_LT(script.error.size(), 300u) << script.error.size();
    EXPECT_NE(script.error.find("'jump xxxx"), std::string::npos) << script.error;
    // The dots stand inside the closing quote, so the cut shows as part of the quoted text.
    EXPECT_NE(script.error.find("...'"), std::string::npos) << script.error;
}

TEST(ScriptParser, ReportsOnlyTheFirstBadLine) {
    const parsed_script script = parse_script("frames 1\njump\nfly\n");
    EXPECT_NE(script.error.find("line 2 'jump'"), std::string::npos) << script.error;
    EXPECT_EQ(script.error.find("fly"), std::string::npos) << script.error;
}

}  // namespace
}  // namespace pelmora::sim
