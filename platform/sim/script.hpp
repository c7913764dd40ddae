#pragma once

// The headless runner's script: one command a line, read whole before any
// frame runs so that a bad line stops the run before it has done anything.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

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
struct dump_state {};
struct take_screenshot {
    std::string file;
};

using script_action = std::variant<run_frames, press_at, answer_question, cancel_question,
                                   set_clock, set_social_status, set_post_result,
                                   set_ad_status, dump_state, take_screenshot>;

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

// Blank lines and lines whose first non-blank character is '#' are skipped.
parsed_script parse_script(std::string_view text);

}  // namespace pelmora::sim
