// The headless runner's script as any bytes at all. Whatever it holds, the
// reader must not crash, and it must agree with itself line by line: a good
// script is its good lines, each of which reads alone as the same command,
// and a bad one is refused at the first line that is bad alone.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "headless/script.hpp"

namespace {

using namespace pelmora::sim;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool same(const script_action& a, const script_action& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& left) {
            using kind = std::decay_t<decltype(left)>;
            const kind& right = std::get<kind>(b);
            if constexpr (std::is_same_v<kind, run_frames>) return left.count == right.count;
            else if constexpr (std::is_same_v<kind, press_at>)
                return same_number(left.x, right.x) && same_number(left.y, right.y);
            else if constexpr (std::is_same_v<kind, answer_question>) return left.value == right.value;
            else if constexpr (std::is_same_v<kind, set_clock>)
                return same_number(left.date_time, right.date_time);
            else if constexpr (std::is_same_v<kind, set_social_status> ||
                               std::is_same_v<kind, set_ad_status>)
                return left.status == right.status;
            else if constexpr (std::is_same_v<kind, set_post_result>) return left.succeed == right.succeed;
            else if constexpr (std::is_same_v<kind, take_screenshot>) return left.file == right.file;
            else return true;
        },
        a);
}

std::string_view line_at(std::string_view text, int number) {
    for (int at = 1; at < number; ++at) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return {};
        text.remove_prefix(end + 1);
    }
    return text.substr(0, text.find('\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Long scripts add nothing the reader has not seen in short ones.
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const parsed_script script = parse_script(text);

    if (!script.ok()) {
        if (!script.commands.empty()) fail("a refused script kept commands");
        const std::string prefix = "script line ";
        if (script.error.compare(0, prefix.size(), prefix) != 0) fail("error without its line: " + script.error);
        const int bad = std::atoi(script.error.c_str() + prefix.size());
        if (bad < 1) fail("error names no line: " + script.error);
        if (parse_script(std::string(line_at(text, bad)) + "\n").ok()) fail("the line named bad reads alone: " + script.error);
        std::size_t before = 0;
        for (int at = 1; at < bad; ++at) before = text.find('\n', before) + 1;
        if (!parse_script(text.substr(0, before)).ok()) fail("a line before the bad one is bad too");
        return 0;
    }

    int last_line = 0;
    for (const script_command& command : script.commands) {
        if (command.line <= last_line) fail("command lines out of order");
        last_line = command.line;
        // The reader took the line's own carriage return off the text.
        const parsed_script alone = parse_script(command.text + "\r\n");
        if (!alone.ok() || alone.commands.size() != 1 || !same(alone.commands[0].action, command.action))
            fail("line " + std::to_string(command.line) + " reads differently alone: " + command.text);
        if (const auto* frames = std::get_if<run_frames>(&command.action); frames && frames->count < 0)
            fail("a negative frame count was accepted");
        if (const auto* press = std::get_if<press_at>(&command.action);
            press && !(std::isfinite(press->x) && std::isfinite(press->y)))
            fail("a press off every number was accepted");
    }
    return 0;
}
