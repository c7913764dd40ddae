/*
 * Builds the tree of nodes that describes the current screen to assistive technology, and works
 * out the keys that type a text into a field. The view lists the screen's items first, then the
 * app bar's buttons, then the overlay as a dialog if one shows. While an overlay is open, the
 * nodes behind it stay in the tree but lose focus, sensitivity and target, so only the dialog can
 * be acted on. Tables are flattened into one list of children, and focused_path finds the focused
 * node in the finished view.
 */
#include "platform/sdl/access_tree.hpp"

#include <algorithm>
#include <iterator>

#include "frame/shell_texts.hpp"

namespace pelmora::desktop {
namespace {

access_node node_of_item(const description_item& item, const screen_focus& screen,
                         std::optional<std::size_t> focused, bool overlay_open) {
    access_node node;
    node.name = item.text;
    switch (item.what) {
    case description_item::kind::heading: node.what = access_node::role::heading; break;
    case description_item::kind::text: node.what = access_node::role::label; break;
    case description_item::kind::table: return table_node(item.table);
    case description_item::kind::button:
        node.what = access_node::role::push_button;
        node.sensitive = !overlay_open;
        node.focusable = !overlay_open;
        // The focused index counts overlay controls while an overlay is open, so without the
        // overlay test a screen button with the same number would appear focused too. An empty
        // optional equals no index.
        node.focused = !overlay_open && focused == item.button;
        // Guards the lookup, as the description's button number might lie beyond the focus model's
        // list.
        if (item.button < screen.buttons.size()) node.selected = screen.buttons[item.button].selected;
        if (!overlay_open) node.target = {access_target::kind::screen_button, item.button};
        break;
    }
    return node;
}

// The index is the control's place in view.controls; it is both compared with the focus and stored
// in the target, so the order of that list must match the focus order.
access_node node_of_control(const overlay_control& control, std::size_t index, const overlay_view& view,
                            std::optional<std::size_t> focused) {
    access_node node;
    node.name = control.name.empty() ? control.label : control.name;
    node.focusable = true;
    node.focused = focused == index;
    node.target = {access_target::kind::overlay_control, index};
    switch (control.what) {
    case overlay_control::kind::button: node.what = access_node::role::push_button; break;
    case overlay_control::kind::field:
        node.what = access_node::role::entry;
        node.text = view.field;
        break;
    }
    return node;
}

// The overlay as a dialog: its heading names it, its text and controls are
// inside, and the question's error is an alert of its own, read as it comes.
access_node dialog_of(const overlay_view& view, std::optional<std::size_t> focused) {
    access_node dialog;
    dialog.what = view.kind == overlay_kind::message ? access_node::role::alert : access_node::role::dialog;
    // Without a heading the text serves as the name, and the test below then leaves out the label
    // so the same words are not there twice.
    dialog.name = view.heading.empty() ? view.text : view.heading;
    if (!view.text.empty() && view.text != dialog.name)
        dialog.children.push_back(read_only(access_node::role::label, view.text));
    for (std::size_t i = 0; i < view.controls.size(); ++i)
        dialog.children.push_back(node_of_control(view.controls[i], i, view, focused));
    if (view.error)
        dialog.children.push_back(
            read_only(access_node::role::alert, std::string(text_of(shell_text::question_error))));
    return dialog;
}

}  // namespace

// Children come in a fixed order: caption if any, headers if any, then the cells row by row. With
// a caption and 3 headed columns, the cell at row 1, column 2, counted from 0, is child 1 + 3 + 1
// * 3 + 2 = 9.
access_node table_node(const text_table& table) {
    access_node node = read_only(access_node::role::table, table.caption);
    node.columns = table.headers.size();
    // The widest row or the header row sets the width, so a long row loses no cells; a header row
    // shorter than that is filled up with empty names.
    for (const std::vector<std::string>& row : table.rows) node.columns = std::max(node.columns, row.size());
    node.rows = table.rows.size();
    node.captioned = !table.caption.empty();
    node.headed = !table.headers.empty();
    node.children.reserve(node.captioned + (node.headed ? node.columns : 0) + node.rows * node.columns);
    if (node.captioned) node.children.push_back(read_only(access_node::role::caption, table.caption));
    // A row shorter than the table ends in empty cells, so every cell
    // stands under its own header.
    if (node.headed)
        for (std::size_t c = 0; c < node.columns; ++c)
            node.children.push_back(read_only(access_node::role::column_header,
                                              c < table.headers.size() ? table.headers[c] : std::string()));
    for (const std::vector<std::string>& row : table.rows)
        for (std::size_t c = 0; c < node.columns; ++c)
            node.children.push_back(
                read_only(access_node::role::table_cell, c < row.size() ? row[c] : std::string()));
    return node;
}

access_view view_of(app_session& session) {
    access_view view;
    const focus_model& focus = session.focus();
    const std::optional<overlay_view> overlay = session.shown().view();
    const screen_description described = session.description();
    view.screen = described.screen;
    // An id of 0 stands for no overlay.
    view.overlay = overlay ? overlay->id : 0;
    view.content.reserve(described.items.size() + 2);
    for (const description_item& item : described.items)
        view.content.push_back(node_of_item(item, focus.screen(), focus.focused(), overlay.has_value()));
    // The app bar's buttons stand above the game area; the step takes them
    // while no overlay shows.
    // They are in the focus cycle, before the screen's.
    const std::optional<std::size_t> bar_focused = focus.app_bar_focused();
    for (std::size_t i = 0; i < std::size(app_bar_buttons); ++i) {
        const app_bar_button& button = app_bar_buttons[i];
        access_node node = read_only(access_node::role::push_button, std::string(button.accessible_name));
        node.sensitive = !overlay;
        node.focusable = !overlay;
        node.focused = !overlay && bar_focused == i;
        node.selected = session.history_open();
        if (!overlay) node.target = {access_target::kind::app_bar, 0, button.action};
        view.content.push_back(std::move(node));
    }
    if (overlay) view.content.push_back(dialog_of(*overlay, focus.focused()));
    return view;
}

// Gives the child indexes from the top down to the first focused node, or an empty path if there
// is none. Two levels are enough, since the dialog's controls and a table's cells are direct
// children of a top node.
std::vector<std::size_t> focused_path(const access_view& view) {
    for (std::size_t i = 0; i < view.content.size(); ++i) {
        const access_node& node = view.content[i];
        if (node.focused) return {i};
        for (std::size_t j = 0; j < node.children.size(); ++j)
            if (node.children[j].focused) return {i, j};
    }
    return {};
}

// Clears the field and types the wanted text from scratch: from "12" to "-5" takes two backspaces,
// a minus and the digit 5. Characters other than digits and the minus are skipped.
std::vector<key_press> keys_to_type(std::string_view holds, std::string_view wanted) {
    // One backspace per byte is at least one per character; a backspace on
    // an empty field does nothing.
    std::vector<key_press> keys(holds.size(), key_press{key_press::backspace, 0});
    for (const char c : wanted) {
        if (c >= '0' && c <= '9') keys.push_back({key_press::digit, c - '0'});
        else if (c == '-') keys.push_back({key_press::minus, 0});
    }
    return keys;
}

}  // namespace pelmora::desktop
