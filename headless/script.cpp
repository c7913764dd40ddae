/*
 * Turns script text into typed commands, and loads that text from a file or standard input. Each
 * line is split into words, checked for bytes that are not text, looked up by its first word in a
 * table of command forms, and its arguments counted before the form's reader sees them, so a
 * reader indexes its words without checking. A reader hands back either an action or a message,
 * and the first message ends the reading. parse_script gathers the commands and drops them again
 * on an error, whereas read_commands has by then handed out the good lines before the bad one.
 */
#include "headless/script.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <span>
#include <system_error>

#include "frame/date_time.hpp"
#include "frame/number_text.hpp"
#include "frame/utf8.hpp"

namespace pelmora::sim {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The words are views into the line, so they last only as long as its text. A run of blanks
// separates like a single one, and there is no quoting: an argument, a file name included, cannot
// hold a space or a tab.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        // Trailing blanks leave i equal to start at the end of the line. Skipping that empty word
        // means every word has at least one character, which the '#' test in read_commands relies
        // on.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Unlike std::isdigit, this takes any char value, negative ones included, and ignores the locale.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Text from the script as a message shows it.
std::string shown(std::string_view text) { return printable(text); }

// The whole word must be the number: a leading '+', a lone '-', a point or trailing text gives
// nullopt, as does a value too large for Integer.
template <class Integer>
std::optional<Integer> parse_integer(std::string_view word, bool allow_negative) {
    std::string_view digits = word;
    if (allow_negative && !digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (!is_digit(c)) return std::nullopt;
    Integer value{};
    // Reads the word with its sign, not the stripped digits, so the lowest negative value still
    // fits. Overflow comes back in error: 99999999999 is refused for an int.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Plain decimals only: "12", "-3.5", ".5", "7."; no exponents, hex or nan.
// The form is checked here and the value read as the save file's numbers
// are, which also refuses one too large for a double.
std::optional<double> parse_decimal(std::string_view word) {
    // The sign is dropped only for the check; parse_number gets the word whole. A second point
    // falls through to the refusal, so "3.2.0" fails there, while "." passes the loop and fails
    // for want of a digit.
    std::string_view rest = word;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) rest.remove_prefix(1);
    bool digit_seen = false;
    bool dot_seen = false;
    for (char c : rest) {
        if (is_digit(c)) {
            digit_seen = true;
        } else if (c == '.' && !dot_seen) {
            dot_seen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit_seen) return std::nullopt;
    return parse_number(word);
}

std::string quoted(std::string_view text) { return "'" + shown(text) + "'"; }

// "A, B or C", the texts a status command takes.
template <class Status, std::size_t count>
std::string one_of(const status_texts<Status, count>& texts) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        // The separator goes before each text but the first, and the last takes " or ": with five
        // texts, i = 4 gives i + 1 == count.
        if (i > 0) list += i + 1 == count ? " or " : ", ";
        list += texts[i].second;
    }
    return list;
}

// A line's action from its arguments, or what is wrong with them.
using action_or_problem = std::variant<script_action, std::string>;
using argument_words = std::span<const std::string_view>;

// Every command a script may hold: its name, its arguments as the usage
// names them (one word each, so their number is the count the line must
// have), and how its arguments are read. The man page and the README's
// table of script commands are checked against this table
// (platform/linux/tests/check_man_page.py).
struct command_form {
    std::string_view name;
    std::string_view arguments;
    // Called only with exactly argument_count() words. A plain function pointer is enough because
    // the readers capture nothing, and it lets the table be constexpr.
    action_or_problem (*read)(argument_words args);

    // Counts the places where a word starts: in "X Y" the X at index 0 and the Y after a space, so
    // 2; an empty text gives 0. Rewording a usage text with another space therefore changes how
    // many arguments the command demands.
    constexpr std::size_t argument_count() const {
        std::size_t count = 0;
        for (std::size_t i = 0; i < arguments.size(); ++i)
            count += arguments[i] != ' ' && (i == 0 || arguments[i - 1] == ' ');
        return count;
    }
    std::string usage() const {
        return arguments.empty() ? std::string(name) : std::string(name) + " " + std::string(arguments);
    }
};

// Names are compared exactly, case included, and must differ, since the lookup keeps the last
// match. A new command needs an entry here and its action among the alternatives of script_action.
constexpr command_form forms[] = {
    {"frames", "N",
     [](argument_words args) -> action_or_problem {
         // Refusing the minus sign here keeps a negative count from ever reaching run_frames; 0 is
         // accepted.
         const auto count = parse_integer<long long>(args[0], false);
         if (!count) return "frames takes a whole number of frames, not " + quoted(args[0]);
         return run_frames{*count};
     }},
    {"press", "X Y",
     [](argument_words args) -> action_or_problem {
         // Any decimal is taken, negative ones too, with no check against the size of a screen. If
         // both words are bad, the message names the first.
         const auto x = parse_decimal(args[0]);
         const auto y = parse_decimal(args[1]);
         if (!x) return "press takes decimal design coordinates, not " + quoted(args[0]);
         if (!y) return "press takes decimal design coordinates, not " + quoted(args[1]);
         return press_at{*x, *y};
     }},
    {"answer", "N",
     [](argument_words args) -> action_or_problem {
         const auto value = parse_integer<int>(args[0], true);
         if (!value) return "answer takes a whole number, not " + quoted(args[0]);
         return answer_question{*value};
     }},
    {"cancel", "", [](argument_words) -> action_or_problem { return cancel_question{}; }},
    {"now", "YYYY-MM-DDTHH:MM:SS",
     [](argument_words args) -> action_or_problem {
         double date_time = 0;
         if (!parse_iso_text(std::string(args[0]), date_time))
             return "now takes a local time YYYY-MM-DDTHH:MM:SS, not " + quoted(args[0]);
         return set_clock{date_time};
     }},
    {"social", "STATUS",
     [](argument_words args) -> action_or_problem {
         const auto status = status_of(login_status_texts, args[0]);
         if (!status)
             return "social takes " + one_of(login_status_texts) + ", not " + quoted(args[0]);
         return set_social_status{*status};
     }},
    {"social-result", "ok|fail",
     [](argument_words args) -> action_or_problem {
         if (args[0] == "ok") return set_post_result{true};
         if (args[0] == "fail") return set_post_result{false};
         return "social-result takes ok or fail, not " + quoted(args[0]);
     }},
    {"ad", "STATUS",
     [](argument_words args) -> action_or_problem {
         const auto status = status_of(interstitial_status_texts, args[0]);
         if (!status)
             return "ad takes " + one_of(interstitial_status_texts) + ", not " + quoted(args[0]);
         return set_ad_status{*status};
     }},
    {"appbar", "LABEL",
     [](argument_words args) -> action_or_problem {
         if (const app_bar_button* button = find_app_bar_button(args[0]))
             return press_app_bar{button->action};
         std::string labels;
         for (const app_bar_button& button : app_bar_buttons)
             labels += (labels.empty() ? "" : ", ") + std::string(button.label);
         return "appbar takes the label of an app bar button (" + labels + "), not " +
                quoted(args[0]);
     }},
    {"key", "NAME",
     [](argument_words args) -> action_or_problem {
         const auto key = focus_key_named(args[0]);
         if (!key) return "key takes " + one_of(focus_key_names) + ", not " + quoted(args[0]);
         return press_key{*key};
     }},
    {"dump", "", [](argument_words) -> action_or_problem { return dump_state{}; }},
    {"screenshot", "FILE",
     [](argument_words args) -> action_or_problem { return take_screenshot{std::string(args[0])}; }},
};

}  // namespace

// Each command is handed over before the next line is read, so a caller that acts on them at once
// has already acted on the good lines when an error comes back.
std::string read_commands(std::string_view text,
                          const std::function<void(const script_command&)>& each) {
    // Some editors start a file with a byte-order mark, and scripts joined with
    // cat carry it into later lines; it is never part of a command.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    int number = 0;
    while (!text.empty()) {
        // Without a newline, end is npos and substr takes all that is left, so the last line needs
        // no line end. The text then becomes empty, which ends the loop.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before any line is skipped, so blank and comment lines count too and the number
        // matches what an editor shows.
        ++number;
        // The line end and the mark go before the split; left in, they would become part of a word
        // and "dump\r" would be an unknown command. Messages and the stored text are without them
        // too.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with(byte_order_mark)) line.remove_prefix(byte_order_mark.size());

        const std::vector<std::string_view> words = split_words(line);
        // Comments are skipped before the byte checks below, so they may hold any bytes.
        if (words.empty() || words.front().front() == '#') continue;

        auto problem = [&](const std::string& what) {
            return "script line " + std::to_string(number) + " " + quoted(line) + ": " + what;
        };
        // NUL is valid in UTF-8, so the check after this one cannot be what catches it.
        if (line.find('\0') != std::string_view::npos)
            return problem("holds a NUL byte; a script is text");
        if (!is_utf8(line)) return problem("is not UTF-8 text");

        const std::string_view name = words.front();
        const std::vector<std::string_view> args(words.begin() + 1, words.end());
        const command_form* form = nullptr;
        for (const command_form& f : forms)
            if (f.name == name) form = &f;
        if (!form) return problem("unknown command " + quoted(name));
        const std::size_t wanted = form->argument_count();
        // This must come before the reader runs, as readers use args[0] and args[1] unchecked.
        if (args.size() != wanted) {
            const char* what = args.size() < wanted ? "is missing an argument"
                                                    : "has an extra argument";
            return problem(std::string(name) + " " + what + "; it reads " + form->usage());
        }
        auto action = form->read(args);
        if (auto* what = std::get_if<std::string>(&action)) return problem(*what);
        // The text is copied, so a command may outlive the script it was read from.
        each({number, std::string(line), std::get<script_action>(std::move(action))});
    }
    return {};
}

parsed_script parse_script(std::string_view text) {
    parsed_script script;
    script.error = read_commands(
        text, [&](const script_command& command) { script.commands.push_back(command); });
    // The good lines before the bad one are already in the list; clearing it keeps a caller from
    // running half a script.
    if (!script.ok()) script.commands.clear();
    return script;
}

// The text is to be used only when this returns true: after a failed read or an oversized file it
// holds the part read so far, and after a failed open whatever it held before.
bool read_script_file(const std::string& name, std::string& text, std::string& reason) {
    const bool standard_input = name == "-";
    const int file = standard_input ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        reason = std::generic_category().message(errno);
        return false;
    }
    // Closes the file on every return below. Standard input was not opened here, so it is left
    // open.
    struct closer {
        int file;
        bool standard_input;
        ~closer() {
            if (!standard_input) ::close(file);
        }
    } closes{file, standard_input};

    struct stat status {};
    if (::fstat(file, &status) != 0) {
        reason = std::generic_category().message(errno);
        return false;
    }
    // A folder can be opened for reading, and only reading from it would fail; asking here gives a
    // plainer reason.
    if (S_ISDIR(status.st_mode)) {
        reason = "it is a folder";
        return false;
    }
    text.clear();
    // A file's own size, where it has one, saves growing the text as it is read.
    if (S_ISREG(status.st_mode) && status.st_size > 0)
        text.reserve(std::min(static_cast<std::size_t>(status.st_size), max_script_bytes));
    char buffer[64 * 1024];
    for (;;) {
        // A pipe may give fewer bytes than asked for, so a short read is not the end; only 0 is.
        const ssize_t got = ::read(file, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            // A signal came before any byte was read; nothing is lost by trying again.
            if (errno == EINTR) continue;
            reason = std::generic_category().message(errno);
            return false;
        }
        // Checked before appending, so the text never grows past the bound; a script of exactly
        // max_script_bytes still passes.
        if (text.size() + static_cast<std::size_t>(got) > max_script_bytes) {
            reason = "it holds more than " + std::to_string(max_script_bytes / (1024 * 1024)) +
                     " MiB, the most a script may hold";
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace pelmora::sim
