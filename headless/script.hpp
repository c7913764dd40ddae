#pragma once

// The headless runner's script: one command a line, read whole before any
// frame runs so that a bad line stops the run before it has done anything.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/app_bar.hpp"
#include "frame/focus.hpp"
#include "frame/services.hpp"

namespace pelmora::sim {

struct run_frames {
    long long count = 0;
};
struct press_at {
    double x = 0;
    double y = 0;
};
struct answer_question {
    int value = 0;
};
struct cancel_question {};
struct set_clock {
    double date_time = 0;
};
struct set_social_status {
    login_status status = login_status::idle;
};
struct set_post_result {
    bool succeed = true;
};
struct set_ad_status {
    interstitial_status status = interstitial_status::idle;
};
struct press_app_bar {
    app_bar_action action = app_bar_action::history;
};
struct press_key {
    focus_key key = focus_key::tab;
};
struct dump_state {};
struct take_screenshot {
    std::string file;
};

using script_action = std::variant<run_frames, press_at, answer_question, cancel_question,
                                   set_clock, set_social_status, set_post_result,
                                   set_ad_status, press_app_bar, press_key, dump_state,
                                   take_screenshot>;

struct script_command {
    int line = 0;      // counting from 1
    std::string text;  // the line as written, for notes
    script_action action;
};

struct parsed_script {
    std::vector<script_command> commands;
    // Empty when every line is good; else names the first bad line.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Blank lines and lines whose first non-blank character is '#' are skipped; a
// byte-order mark starting a line is ignored. A command line must be UTF-8
// text without NUL bytes.
parsed_script parse_script(std::string_view text);

// The same reading a line at a time, handing each command to `each` as it is
// read, so a long script is never held as commands. Stops at the first bad
// line and returns what is wrong with it; empty when every line is good.
std::string read_commands(std::string_view text,
                          const std::function<void(const script_command&)>& each);

// The most a script may hold. Written scripts are a few kilobytes and a
// generated million presses, each with its frame, is 21 MB; the bound stops a
// device such as /dev/zero, or a large file named by mistake, from filling
// memory.
inline constexpr std::size_t max_script_bytes = 64 * 1024 * 1024;

// Reads the script file `name`, or standard input for "-", whole. A FIFO is
// read like any pipe, until its writer closes it. False, with the reason, for
// a file that cannot be read, a folder, or more than max_script_bytes.
bool read_script_file(const std::string& name, std::string& text, std::string& reason);

}  // namespace pelmora::sim
