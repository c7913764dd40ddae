#pragma once

// What the window's accessibility tree shows, worked out from the app's step
// alone: the screen's description in reading order (app_session::description),
// keyboard focus (app_session::focus), the overlay on show and the app bar.
// Plain data, no toolkit: platform/sdl/accessibility.cpp turns it into the
// objects a screen reader reads, and the tests read it as it is.
//
// A new kind of item in the screen's description is one case in
// node_of_item; a new kind of overlay control one case in node_of_control.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_bar.hpp"
#include "app/app_session.hpp"

namespace pelmora::desktop {

// What an object's action does, in the app's own inputs.
struct access_target {
    enum class kind {
        none,
        screen_button,    // app_session::activate(index) with no overlay on show
        overlay_control,  // app_session::activate(index) while the overlay shows
        app_bar,          // app_session::press_app_bar(action)
    } what = kind::none;
    std::size_t index = 0;
    app_bar_action action = app_bar_action::history;
    friend bool operator==(const access_target&, const access_target&) = default;
};

struct access_node {
    enum class role {
        heading,       // the title line
        label,         // a line of the screen's texts, or a dialog's text
        push_button,   // a button with the action "click"
        entry,         // the question's number field: typed into, "activate" answers
        dialog,        // an overlay, with its texts and controls inside
        alert,         // a message or an error, read whole when it shows
        table,         // a table: its caption, column headers and cells inside
        caption,       // a table's caption
        column_header, // a table's header of one column
        table_cell,    // a table's cell, read as its text
    } what = role::label;
    std::string name;
    std::string text;  // an entry's number as typed
    // Whether the object takes input now: false for the screen under an
    // overlay on show, whose buttons an activation would not reach.
    bool sensitive = true;
    bool focusable = false;
    bool focused = false;
    std::optional<bool> selected;  // the settings' choices
    access_target target;
    // A dialog's texts and controls; a table's caption (where it has one),
    // then a header per column (where it has them), then its cells row by
    // row, every row as wide as the widest.
    std::vector<access_node> children;
    // A table's shape, for what the children are.
    std::size_t columns = 0;
    std::size_t rows = 0;
    bool captioned = false;
    bool headed = false;
    friend bool operator==(const access_node&, const access_node&) = default;
};

// A node that is only read: a heading, a label, an alert.
inline access_node read_only(access_node::role what, std::string name) {
    access_node node;
    node.what = what;
    node.name = std::move(name);
    return node;
}

struct access_view {
    // A new screen or a new overlay makes new objects; within one, the
    // objects are kept and only what differs is told.
    long screen = 0;
    long overlay = 0;  // 0 while none shows
    std::vector<access_node> content;  // the frame's children, in reading order
    friend bool operator==(const access_view&, const access_view&) = default;
};

access_view view_of(app_session& session);

// A table of the screen's description as a table node.
access_node table_node(const text_table& table);

// The object focused in the view: its path of child indices from the
// frame, empty for none.
std::vector<std::size_t> focused_path(const access_view& view);

// The question's field set to `wanted` by a screen reader, as the keys that
// type it over what it holds: it is emptied, then each digit and minus is
// typed; anything else is left out, as the field's keys leave it out.
std::vector<key_press> keys_to_type(std::string_view holds, std::string_view wanted);

}  // namespace pelmora::desktop
