/*
 * Turns the frame, the overlays and the screen's description into JSON text by appending to one
 * string from front to back. An object_writer opens an object when constructed and closes it when
 * destroyed, so the nesting of the JSON follows the nesting of C++ scopes. Nested writers and the
 * references from raw() all point at that same string, so a value must be finished before its
 * parent writes the next field. Arrays are written by hand, with a comma before each element but
 * the first.
 */
#include "app/app_state_json.hpp"

#include <string_view>
#include <vector>

#include "app/app_bar.hpp"
#include "frame/draw_list_json.hpp"
#include "frame/rooms.hpp"
#include "frame/shell_texts.hpp"

namespace pelmora {
namespace {

// Writes one object's fields in order.
class object_writer {
public:
    // The string must outlive the writer, which keeps a reference and appends the closing brace in
    // its destructor.
    explicit object_writer(std::string& out) : out_(out) { out_ += '{'; }
    ~object_writer() { out_ += '}'; }
    // A copy would append a second closing brace to the same string.
    object_writer(const object_writer&) = delete;
    object_writer& operator=(const object_writer&) = delete;

    void text(std::string_view name, std::string_view value) {
        key(name);
        append_json_string(out_, value);
    }
    void number(std::string_view name, double value) {
        // Whole numbers arrive as double, which holds them exactly up to 2^53.
        key(name);
        append_json_number(out_, value);
    }
    void flag(std::string_view name, bool value) {
        key(name);
        out_ += value ? "true" : "false";
    }
    void null(std::string_view name) {
        key(name);
        out_ += "null";
    }
    // The value written by hand after the key.
    std::string& raw(std::string_view name) {
        // The caller must append exactly one complete value before the next field is written;
        // nothing here checks it.
        key(name);
        return out_;
    }
    void texts(std::string_view name, const std::vector<std::string_view>& values) {
        key(name);
        out_ += '[';
        // An empty vector gives [], and two values give one comma between them.
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out_ += ',';
            append_json_string(out_, values[i]);
        }
        out_ += ']';
    }

private:
    void key(std::string_view name) {
        // The comma goes before a field, not after it, so the writer need not know which field is
        // last: the first key gives {"frame": and the second ,"room": after the first value.
        if (!first_) out_ += ',';
        first_ = false;
        append_json_string(out_, name);
        out_ += ':';
    }

    std::string& out_;
    bool first_ = true;
};

std::string_view kind_name(overlay_kind kind) {
    switch (kind) {
        case overlay_kind::question: return "question";
        case overlay_kind::message: return "message";
        case overlay_kind::confirmation: return "confirmation";
        case overlay_kind::interstitial: return "interstitial";
    }
    // Reached only by a value outside the enumerators; it keeps the function returning a valid
    // kind.
    return "message";
}

void write_modal(std::string& out, const overlay_view& view) {
    object_writer modal(out);
    modal.text("kind", kind_name(view.kind));
    modal.number("id", static_cast<double>(view.id));
    modal.text("heading", view.heading);
    modal.text("text", view.text);
    modal.text("field", view.field);
    modal.flag("error", view.error);
    modal.text("alert", view.alert);
    modal.number("start", static_cast<double>(view.start));
    modal.number("back", static_cast<double>(view.back));
    std::string& list = modal.raw("controls");
    list += '[';
    for (std::size_t i = 0; i < view.controls.size(); ++i) {
        const overlay_control& c = view.controls[i];
        if (i > 0) list += ',';
        // Constructed inside the loop body, so its closing brace is written at the end of each
        // pass, before the next comma or the closing bracket.
        object_writer control(list);
        control.text("label", c.label);
        // A control without a name of its own is given its label, so a reader of the JSON need not
        // handle an empty name.
        control.text("name", c.name.empty() ? c.label : c.name);
        control.flag("field", c.what == overlay_control::kind::field);
        control.number("x", c.where.x);
        control.number("y", c.where.y);
        control.number("w", c.where.w);
        control.number("h", c.where.h);
    }
    list += ']';
}

}  // namespace

std::string app_state_json_text(const screen_frame& frame) {
    std::string out;
    {
        // The inner block ends the writer's life before the return; otherwise the final brace
        // could be appended after the result had already been taken from out.
        object_writer state(out);
        state.number("frame", static_cast<double>(frame.frames_run()));
        state.text("room", room_name(frame.current_room()));
        state.texts("controllers", frame.live_kinds());
        state.texts("paused", frame.paused_kinds());
        std::string& bar = state.raw("appbar");
        bar += '[';
        for (std::size_t i = 0; i < std::size(app_bar_buttons); ++i) {
            const app_bar_button& button = app_bar_buttons[i];
            if (i > 0) bar += ',';
            object_writer b(bar);
            // The table of buttons is in English; the text written is in the language in force.
            b.text("label", translated(button.label));
            b.text("name", translated(button.accessible_name));
            // True only for the history button, and only while its view is open.
            b.flag("open", button.action == app_bar_action::history && frame.view_open());
        }
        bar += ']';
    }
    return out;
}

std::string overlays_json_text(const overlays& shown) {
    std::string out;
    {
        object_writer all(out);
        // The key is written either way, with null when no modal overlay is on show, so readers
        // can rely on finding it.
        if (const std::optional<overlay_view> view = shown.view())
            write_modal(all.raw("modal"), *view);
        else
            all.null("modal");
        all.flag("banner", shown.banner_shown());
        if (const reminder_toast* toast = shown.toast()) {
            // Closes at the end of this branch, before the outer object's own brace.
            object_writer t(all.raw("toast"));
            t.text("title", toast->title);
            t.text("body", toast->body);
            t.text("button", text_of(shell_text::ok));
        } else {
            all.null("toast");
        }
    }
    return out;
}

std::string description_json_text(const screen_description& description) {
    std::string out;
    {
        object_writer all(out);
        all.number("screen", static_cast<double>(description.screen));
        std::string& list = all.raw("items");
        list += '[';
        for (std::size_t i = 0; i < description.items.size(); ++i) {
            const description_item& item = description.items[i];
            if (i > 0) list += ',';
            object_writer one(list);
            // Each item's kind shows in its first key, as no separate type field is written.
            switch (item.what) {
                case description_item::kind::heading: one.text("heading", item.text); break;
                case description_item::kind::text: one.text("text", item.text); break;
                case description_item::kind::table: {
                    // The same string as out, not a separate buffer: the table's object is written
                    // in place as the value of the key.
                    std::string& table = one.raw("table");
                    object_writer t(table);
                    t.text("caption", item.table.caption);
                    // Views into the item's own strings, made only because texts() takes views;
                    // they stay valid as the description outlives the call.
                    std::vector<std::string_view> headers(item.table.headers.begin(),
                                                          item.table.headers.end());
                    t.texts("headers", headers);
                    std::string& rows = t.raw("rows");
                    rows += '[';
                    // Rows may differ in length: a row of "a" and "b" followed by a row of "c"
                    // gives [["a","b"],["c"]], and no rows give [].
                    for (std::size_t r = 0; r < item.table.rows.size(); ++r) {
                        if (r > 0) rows += ',';
                        rows += '[';
                        for (std::size_t c = 0; c < item.table.rows[r].size(); ++c) {
                            if (c > 0) rows += ',';
                            append_json_string(rows, item.table.rows[r][c]);
                        }
                        rows += ']';
                    }
                    rows += ']';
                    // The block around this case ends the table's writer here, so its brace comes
                    // before the item's.
                    break;
                }
                case description_item::kind::button:
                    one.text("button", item.text);
                    one.number("index", static_cast<double>(item.button));
                    one.number("op", static_cast<double>(item.op));
                    break;
            }
        }
        list += ']';
    }
    return out;
}

}  // namespace pelmora
