/*
 * Builds the JSON text of a draw list and of the focusable buttons by appending to one string. The
 * shared templates write_draw_op and write_focus_button choose the fields and their order, and a
 * small writer turns each field into JSON. The writer opens the object with its first field, but
 * the function that made it appends the closing brace.
 */
#include "frame/draw_list_json.hpp"

#include <cmath>
#include <cstdio>

#include "frame/number_text.hpp"

namespace pelmora {

void append_json_number(std::string& out, double value) {
    // Whole values within the range a double holds exactly print without a
    // fraction, others with the fewest digits that read back as the same
    // double; a value that is not finite has no JSON number.
    constexpr double exact_limit = 9007199254740992.0;  // 2^53
    // Seventeen significant digits identify any double, so the loop ends with a faithful text at
    // the latest there; 0.1 already stops at one digit.
    constexpr int round_trip_digits = 17;
    char text[32];
    if (!std::isfinite(value)) {
        std::snprintf(text, sizeof text, "null");
    } else if (value == std::trunc(value) && std::fabs(value) <= exact_limit) {
        // Negative zero compares equal to 0 and is replaced, since it would otherwise print as
        // "-0".
        std::snprintf(text, sizeof text, "%.0f", value == 0 ? 0.0 : value);
    } else {
        for (int digits = 1; digits <= round_trip_digits; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, value);
            if (parse_number(text) == value) break;
        }
    }
    out += text;
}

namespace {

// Serves one object only: first_ is never set again, so each object needs a new writer, and at
// least one field to get its opening brace.
class text_writer {
public:
    explicit text_writer(std::string& out) : out_(out) {}
    void text(std::string_view name, std::string_view value) {
        key(name);
        append_json_string(out_, value);
    }
    void number(std::string_view name, double value) {
        key(name);
        append_json_number(out_, value);
    }
    void flag(std::string_view name, bool value) {
        key(name);
        out_ += value ? "true" : "false";
    }

private:
    void key(std::string_view name) {
        out_ += first_ ? '{' : ',';
        first_ = false;
        append_json_string(out_, name);
        out_ += ':';
    }

    std::string& out_;
    bool first_ = true;
};

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20. The cast keeps the bytes of UTF-8 text out of the escapes.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (u < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

std::string focus_json_text(const screen_focus& screen, std::optional<std::size_t> focused) {
    std::optional<std::size_t> back;
    if (screen.roles.way_back)
        for (std::size_t i = 0; i < screen.buttons.size(); ++i)
            if (screen.buttons[i].label == button_name(*screen.roles.way_back)) back = i;
    const auto index = [](std::optional<std::size_t> i) {
        return i ? std::to_string(*i) : std::string("null");
    };
    std::string out = "{\"screen\":" + std::to_string(screen.screen) + ",\"focus\":" +
                      index(focused) + ",\"back\":" + index(back) + ",\"buttons\":[";
    for (std::size_t i = 0; i < screen.buttons.size(); ++i) {
        if (i > 0) out += ',';
        text_writer writer(out);
        write_focus_button(screen.buttons[i], writer);
        // Added after the shared fields and before the brace is closed, as the op index belongs to
        // this text alone.
        writer.number("op", static_cast<double>(screen.buttons[i].op));
        out += '}';
    }
    return out + "]}";
}

std::string draw_list_json_text(const draw_list& ops) {
    std::string out = "[";
    for (const draw_op& op : ops) {
        // Only the opening bracket is there before the first op, so a longer text means that a
        // comma is due. An empty list gives "[]".
        if (out.size() > 1) out += ',';
        text_writer writer(out);
        write_draw_op(op, writer);
        out += '}';
    }
    return out + "]";
}

}  // namespace pelmora
