#pragma once

// Small helpers for driving a training day through the frame on the simulated
// platform and reading what the user and the save file would see.

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frame/canvas.hpp"
#include "storage/ini_file_store.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora::testing {

using sim::test_app;

inline std::vector<text_op> text_ops(test_app& app) {
    std::vector<text_op> found;
    for (const draw_op& op : app.draws())
        if (const auto* text = std::get_if<text_op>(&op)) found.push_back(*text);
    return found;
}

inline std::vector<image_op> image_ops(test_app& app) {
    std::vector<image_op> found;
    for (const draw_op& op : app.draws())
        if (const auto* drawn = std::get_if<image_op>(&op)) found.push_back(*drawn);
    return found;
}

inline std::optional<text_op> drawn_text(test_app& app, std::string_view text) {
    for (const text_op& op : text_ops(app))
        if (op.text == text) return op;
    return std::nullopt;
}

inline std::optional<image_op> drawn_image(test_app& app, image id) {
    for (const image_op& op : image_ops(app))
        if (op.id == id) return op;
    return std::nullopt;
}

inline std::size_t count_text(test_app& app, std::string_view text) {
    std::size_t n = 0;
    for (const text_op& op : text_ops(app)) n += op.text == text;
    return n;
}

// The screen kinds live now, without the advert controller beside them.
inline std::vector<std::string> screens(test_app& app) {
    std::vector<std::string> kinds;
    for (const std::string& kind : app.live_kinds())
        if (kind != "ad_control") kinds.push_back(kind);
    return kinds;
}

inline std::vector<std::string> one_screen(std::string kind) { return {std::move(kind)}; }

// What a fresh reader of savedata.ini finds; NaN or nullopt when absent.
inline double stored_number(test_app& app, std::string_view section, std::string_view key) {
    ini_file_store reader(app.data_dir());
    return reader.read_number(section, key, std::numeric_limits<double>::quiet_NaN());
}

inline std::optional<std::string> stored_text(test_app& app, std::string_view section,
                                              std::string_view key) {
    ini_file_store reader(app.data_dir());
    constexpr std::string_view absent = "(absent from the file)";
    std::string text = reader.read_text(section, key, absent);
    if (text == absent) return std::nullopt;
    return text;
}

inline std::size_t event_count(test_app& app, std::string_view name) {
    return app.log().count(name);
}

// Presses that need an armed screen wait out its 15 frames first.
inline void armed_press(test_app& app, double x, double y) {
    app.frames(15);
    app.press(x, y);
}

// From launch: the Training button, which opens the overview at the end of
// the frame of the press.
inline void open_training_room(test_app& app) { armed_press(app, 320, 640); }

inline void answer_placement(test_app& app, int value) {
    app.platform().dialog.answer(value);
    app.frames(1);
}

// From the overview: Start today.
inline void start_today(test_app& app) { app.press(320, 750); }

inline void press_done(test_app& app) { armed_press(app, 320, 850); }

// From the set screen of set 1 or 2: Done, then Continue on the countdown.
inline void finish_set_and_rest(test_app& app) {
    press_done(app);
    armed_press(app, 320, 850);
}

// From the overview: all three sets, ending on the feedback screen.
inline void do_the_workout(test_app& app) {
    start_today(app);
    finish_set_and_rest(app);
    finish_set_and_rest(app);
    press_done(app);
}

// An app launched on the given save file, on the workout overview.
inline void open_overview_on(test_app& app, std::string_view save_file) {
    app.write_save_file(save_file);
    app.start();
    open_training_room(app);
}

inline std::string joined_lines(std::initializer_list<std::string_view> parts) {
    std::string text;
    bool first = true;
    for (std::string_view part : parts) {
        if (!first) text += line_break;
        text += part;
        first = false;
    }
    return text;
}

inline sim::test_app_options not_launched() {
    sim::test_app_options options;
    options.launch = false;
    return options;
}

}  // namespace pelmora::testing

namespace pelmora::testing {

// The keys of one section of savedata.ini, in file order.
inline std::vector<std::string> section_keys(test_app& app, std::string_view section) {
    std::vector<std::string> keys;
    const std::string text = app.save_file_text();
    const std::string header = "[" + std::string(section) + "]";
    bool inside = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            inside = line == header;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inside || equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        keys.push_back(key);
    }
    return keys;
}

// On the feedback screen, after a day at the given position.
inline void reach_feedback(test_app& app, std::string_view code, std::string_view more = "") {
    open_overview_on(app, std::string("[save1]\nFirsttime = 0\nProgress = ") +
                              std::string(code) + "\n" + std::string(more));
    do_the_workout(app);
}

}  // namespace pelmora::testing
