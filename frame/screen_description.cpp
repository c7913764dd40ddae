#include "frame/screen_description.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "frame/fonts.hpp"
#include "frame/images.hpp"
#include "frame/utf8.hpp"

namespace pelmora {
namespace {

// The height of a line of text as a share of its face's size, as the page
// lays its screen view out.
constexpr double line_height = 1.2;
// A text button (the record pages' page turns) is at least this tall, for a finger.
constexpr double smallest_spot = 44;

// The screens' texts are in the four roles of their own; anything else is
// laid out as body text.
double role_size(int font) {
    return font >= 0 && font <= font_body ? font_face_of(font).size : font_face_of(font_body).size;
}

std::size_t line_count(std::string_view text) {
    std::size_t lines = 1;
    for (std::size_t at = text.find(line_break); at != std::string_view::npos;
         at = text.find(line_break, at + line_break.size()))
        ++lines;
    return lines;
}

// The top of the box a button takes on the screen.
double button_top(const draw_op& op) {
    if (const auto* text = std::get_if<text_op>(&op)) {
        const double height =
            static_cast<double>(line_count(drawn_text(text->text))) * role_size(text->font) *
            line_height;
        return text->y - std::max(0.0, smallest_spot - height) / 2;
    }
    if (const auto* picture = std::get_if<image_op>(&op)) {
        return picture->y - image_info(picture->id).art.height / 2;
    }
    return 0;
}

// The code point of the well-formed sequence at text[at] of length n.
char32_t code_point(std::string_view text, std::size_t at, std::size_t n) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (n == 1) return byte(0);
    char32_t c = byte(0) & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

// Space as a screen reader's page trims it: the white space and line ends
// of JavaScript's String.prototype.trim.
bool is_space(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0:
        case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::string_view trim_spaces(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n = utf8_length(text, 0);
        if (n == 0 || !is_space(code_point(text, 0, n))) break;
        text.remove_prefix(n);
    }
    while (!text.empty()) {
        // The last sequence starts at most three continuation bytes back.
        std::size_t start = text.size() - 1;
        while (start > 0 && text.size() - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const std::size_t n = utf8_length(text, start);
        if (n != text.size() - start || !is_space(code_point(text, start, n))) break;
        text.remove_suffix(n);
    }
    return text;
}

// A text's lines joined by spaces.
std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(line_break, at);
        out.append(text.substr(at, end - at));
        if (end == std::string_view::npos) break;
        out += ' ';
        at = end + line_break.size();
    }
    return out;
}

}  // namespace

std::string spoken_line(const std::vector<const text_op*>& texts) {
    std::string line;
    for (const text_op* op : texts) {
        const std::string joined = one_line(drawn_text(op->text));
        const std::string_view part = trim_spaces(joined);
        if (part.empty()) continue;
        if (!line.empty()) line += ' ';
        line.append(part);
    }
    return line;
}

namespace {

// The drawn texts of one stretch as a table: the first line its headers,
// each text in the column nearest its x.
text_table table_of(const std::vector<std::vector<const text_op*>>& lines,
                    const std::vector<double>& columns) {
    text_table table;
    const auto cells_of = [&](const std::vector<const text_op*>& line) {
        std::vector<std::string> cells(columns.size());
        for (const text_op* op : line) {
            std::size_t nearest = 0;
            for (std::size_t c = 1; c < columns.size(); ++c)
                if (std::abs(op->x - columns[c]) < std::abs(op->x - columns[nearest])) nearest = c;
            if (!cells[nearest].empty()) cells[nearest] += ' ';
            cells[nearest] += spoken_line({op});
        }
        return cells;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0) table.headers = cells_of(lines[i]);
        else table.rows.push_back(cells_of(lines[i]));
    }
    return table;
}

}  // namespace

screen_description describe_screen(const draw_list& drawn, const screen_focus& focus,
                                   const std::vector<text_alternative>& alternatives) {
    screen_description out;
    out.screen = focus.screen;

    // The texts that are not buttons, top to bottom, then left to right.
    std::vector<std::size_t> texts;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!std::holds_alternative<text_op>(drawn[i])) continue;
        const bool is_button = std::any_of(focus.buttons.begin(), focus.buttons.end(),
                                           [&](const focus_button& b) { return b.op == i; });
        if (!is_button) texts.push_back(i);
    }
    const auto text_at = [&](std::size_t i) -> const text_op& { return std::get<text_op>(drawn[i]); };
    const auto before = [&](std::size_t a, std::size_t b) {
        const text_op& ta = text_at(a);
        const text_op& tb = text_at(b);
        return ta.y != tb.y ? ta.y < tb.y : ta.x < tb.x;
    };
    // A screen holds a few dozen texts at most, mostly in order already: an
    // insertion sort, which keeps texts at one place in their drawing order,
    // is all it takes (and much smaller in the page's core than stable_sort).
    for (std::size_t i = 1; i < texts.size(); ++i)
        for (std::size_t j = i; j > 0 && before(texts[j], texts[j - 1]); --j)
            std::swap(texts[j], texts[j - 1]);

    // Texts at the height of a line's first are read with it; those in a
    // stretch the screen says otherwise go to that stretch.
    struct entry {
        double y;
        description_item item;
    };
    std::vector<entry> entries;
    std::vector<std::vector<std::vector<const text_op*>>> stretch_lines(alternatives.size());
    std::vector<std::vector<const text_op*>> lines;
    const auto stretch_of = [&](double y) -> std::optional<std::size_t> {
        for (std::size_t a = 0; a < alternatives.size(); ++a)
            if (y >= alternatives[a].top && y <= alternatives[a].bottom) return a;
        return std::nullopt;
    };
    for (const std::size_t i : texts) {
        const text_op& op = text_at(i);
        if (const auto a = stretch_of(op.y)) {
            auto& in = stretch_lines[*a];
            if (!in.empty() && in.back().front()->y == op.y) in.back().push_back(&op);
            else in.push_back({&op});
            continue;
        }
        if (!lines.empty() && lines.back().front()->y == op.y) lines.back().push_back(&op);
        else lines.push_back({&op});
    }
    for (const auto& line : lines)
        entries.push_back({line.front()->y,
                           {line.front()->font == font_title ? description_item::kind::heading
                                                             : description_item::kind::text,
                            spoken_line(line), 0, 0, {}}});
    for (std::size_t a = 0; a < alternatives.size(); ++a) {
        const text_alternative& alt = alternatives[a];
        if (!alt.text.empty())
            entries.push_back({alt.top, {description_item::kind::text, alt.text, 0, 0, {}}});
        if (alt.table)
            entries.push_back({alt.top, {description_item::kind::table, {}, 0, 0, *alt.table}});
        else if (!alt.columns.empty() && !stretch_lines[a].empty())
            entries.push_back({alt.top, {description_item::kind::table, {}, 0, 0,
                                         table_of(stretch_lines[a], alt.columns)}});
    }
    // The lines are in order; a stretch's entries go in where they stand.
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t j = i; j > 0 && entries[j].y < entries[j - 1].y; --j)
            std::swap(entries[j], entries[j - 1]);

    std::size_t next = 0;
    // Each button goes after the entries that start above its box.
    for (std::size_t b = 0; b < focus.buttons.size(); ++b) {
        const focus_button& button = focus.buttons[b];
        const double top = button.op < drawn.size() ? button_top(drawn[button.op]) : 0;
        while (next < entries.size() && entries[next].y < top) out.items.push_back(entries[next++].item);
        out.items.push_back({description_item::kind::button, std::string(button.label), b, button.op, {}});
    }
    while (next < entries.size()) out.items.push_back(entries[next++].item);
    return out;
}

}  // namespace pelmora
