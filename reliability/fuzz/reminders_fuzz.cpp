// The desktop's reminders file as any bytes at all, read in pieces of a size
// the input picks. Whatever it holds, the reader must not crash; exactly the
// lines that hold a due reminder as the app writes one are taken, and every
// other line comes through byte for byte; what the app writes it reads back;
// and a reminder appended after it stands on its own line, leaving the rest
// as it was.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/local_files.hpp"

namespace {

using namespace pelmora::desktop;

constexpr double now = 46086.5;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

std::string record(double fire, const std::string& title, const std::string& body,
                   const std::string& data) {
    return nlohmann::ordered_json{{"fire", fire}, {"title", title}, {"body", body}, {"data", data}}
        .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The lines of a text, each with its line ending, split the plain way.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t taken = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, taken));
        text.remove_prefix(taken);
    }
    return lines;
}

std::string_view without_ending(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}

struct swept {
    due_reminders due;
    std::vector<std::size_t> due_lines;
    std::string kept;
};

swept sweep_in_pieces(std::string_view text, std::size_t piece) {
    reminder_sweep sweep(now);
    for (std::size_t at = 0; at < text.size(); at += piece) sweep.feed(text.substr(at, piece));
    sweep.finish();
    std::ostringstream kept;
    line_filter filter(sweep.due_lines(), kept);
    for (std::size_t at = 0; at < text.size(); at += piece) filter.feed(text.substr(at, piece));
    return {sweep.due(), sweep.due_lines(), kept.str()};
}

// Each line alone: is it a due reminder, and does what it holds read back
// the same once written as the app writes it.
bool due_alone(std::string_view line) {
    const auto reminder = read_reminder_line(without_ending(line));
    if (!reminder) return false;
    if (!std::isfinite(reminder->fire_time)) fail("a reminder read with a fire time not finite");
    const auto again =
        read_reminder_line(record(reminder->fire_time, reminder->title, reminder->body, reminder->data));
    if (!again && record(reminder->fire_time, reminder->title, reminder->body, reminder->data).size() <=
                      longest_reminder_line)
        fail("a reminder written as the app writes it does not read back");
    if (again && (again->fire_time != reminder->fire_time || again->title != reminder->title ||
                  again->body != reminder->body || again->data != reminder->data))
        fail("a reminder reads back changed");
    return without_ending(line).size() <= longest_reminder_line && reminder->fire_time <= now;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 64 + 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<std::string_view> lines = lines_of(text);
    std::vector<std::size_t> expected_due;
    std::string expected_kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (due_alone(lines[i]))
            expected_due.push_back(i);
        else
            expected_kept += lines[i];
    }

    const swept got = sweep_in_pieces(text, piece);
    if (got.due_lines != expected_due) fail("the due lines are not those due alone");
    if (got.due.count != expected_due.size()) fail("the count is not the number of due lines");
    if (got.kept != expected_kept) fail("a line not taken did not come through as it was");
    double latest = -INFINITY;
    for (std::size_t i : expected_due)
        latest = std::max(latest, read_reminder_line(without_ending(lines[i]))->fire_time);
    if (got.due.count > 0 && got.due.latest.fire_time != latest)
        fail("the reminder shown is not the one that fired last");

    // What stays is swept again at the next look: nothing more is due.
    const swept again = sweep_in_pieces(got.kept, piece);
    if (again.due.count != 0 || again.kept != got.kept) fail("a second sweep changed the file");

    // A reminder appended starts a line of its own, whatever the file ends with.
    const std::optional<char> last =
        text.empty() ? std::nullopt : std::optional<char>(text.back());
    const std::string appended =
        text + appended_line(last, record(now - 1, "Time to Workout!", "appended", "daily_reward"));
    const swept after = sweep_in_pieces(appended, piece);
    const std::string ended = !text.empty() && text.back() != '\n' ? text + "\n" : text;
    const swept before = sweep_in_pieces(ended, piece);
    if (after.due.count != before.due.count + 1 || after.kept != before.kept)
        fail("the appended reminder was not read alone, or changed another line");
    return 0;
}
