/*
 * Turns the app's globals, last drawn frame and focus into JSON values, and prints a value as a
 * single line. The lists of draws and buttons hand each item to a shared writing function, which
 * fills one object through json_writer. The full dump starts from the app's state text and adds
 * the globals and the draws.
 */
#include "headless/dump.hpp"

#include <cmath>

#include "app/app_state_json.hpp"
#include "frame/draw_list_json.hpp"
#include "frame/rooms.hpp"
#include "frame/screen_frame.hpp"

namespace pelmora::sim {

json number_json(double value) {
    if (!std::isfinite(value)) return nullptr;
    // Whole values within the range a double holds exactly print without ".0".
    constexpr double exact_limit = 9007199254740992.0;  // 2^53
    // 3.0 becomes 3 and 2.5 stays as it is. The bound also keeps the cast to long long in range:
    // 1e300 is whole but stays a double.
    if (value == std::trunc(value) && std::fabs(value) <= exact_limit)
        return static_cast<long long>(value);
    return value;
}

json globals_json(const globals& v) {
    return json{
        {"progress", number_json(v.progress)},
        {"set1", v.set1},
        {"set2", v.set2},
        {"set3", v.set3},
        {"level", v.level},
        {"set", v.set},
        {"display", v.display},
        {"dailytotal", v.dailytotal},
        {"total", number_json(v.total)},
        {"daysfollowed", number_json(v.daysfollowed)},
        {"nextworkout", number_json(v.nextworkout)},
        {"firsttime", number_json(v.firsttime)},
        {"beginningset", number_json(v.beginningset)},
        {"title", v.title},
        {"inter", v.inter},
        {"AskedForLogin", v.AskedForLogin},
    };
}

namespace {

// Sets each name and value it is given as a member of object, which it only refers to, so the
// object must outlive the writer.
struct json_writer {
    json& object;
    void text(std::string_view name, std::string_view value) { object[std::string(name)] = value; }
    void number(std::string_view name, double value) {
        object[std::string(name)] = number_json(value);
    }
    void flag(std::string_view name, bool value) { object[std::string(name)] = value; }
};

}  // namespace

json draw_list_json(const draw_list& draws) {
    json list = json::array();
    for (const draw_op& op : draws) {
        json object = json::object();
        json_writer writer{object};
        write_draw_op(op, writer);
        list.push_back(std::move(object));
    }
    return list;
}

json focus_json(const focus_model& focus) {
    json list = json::array();
    if (focus.overlay_open()) {
        for (std::size_t i = 0; i < focus.overlay_size(); ++i)
            list.push_back(json{{"label", focus.overlay_label(i)}});
        return list;
    }
    for (const focus_button& button : focus.screen().buttons) {
        json object = json::object();
        json_writer writer{object};
        write_focus_button(button, writer);
        list.push_back(std::move(object));
    }
    return list;
}

json dump_json(const screen_frame& frame, const globals& values) {
    // The room, the kinds and the app bar in the one form the page reads too.
    const json state = json::parse(app_state_json_text(frame));
    json dumped = json::object();
    dumped["frame"] = state["frame"];
    dumped["event"] = "dump";
    // Copies whatever else the state text holds, so a member added there shows up here too.
    // globals and draws are set after the loop and would replace members of the same name.
    for (const auto& [key, value] : state.items())
        if (key != "frame") dumped[key] = value;
    dumped["globals"] = globals_json(values);
    dumped["draws"] = draw_list_json(frame.last_frame());
    return dumped;
}

std::string json_line(const json& object) {
    // An indent of -1 keeps everything on one line, and false leaves non-ASCII text as UTF-8. The
    // line break is left to the caller.
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace pelmora::sim
