#pragma once

// The draw list in the one form that the platforms outside the process read:
// the headless dump prints it and the web page's script paints it.
//   {"op":"text","font":F,"align":"center"|"left","colour":"black"|"white",
//    "x":X,"y":Y,"text":T}
//   {"op":"image","image":NAME,"frame":F,"x":X,"y":Y,"frames":N}
//   {"op":"rect","colour":NAME,"rgb":"#RRGGBB","x":X,"y":Y,"w":W,"h":H}
//   {"op":"line","colour":NAME,"rgb":"#RRGGBB","x1":X,"y1":Y,"x2":X,"y2":Y,"width":W}
// where a button image adds its label as frame/button_labels.hpp lays it out:
//   "label":TEXT,"badge":true|false,"label_font":F,"condensed":true|false,
//   "label_x":X,"label_y":Y,"placeholder_font":F
// (the label's line centred on (label_x, label_y) over the art, or centred on
// the op's (x, y) in placeholder_font over a placeholder where the art is
// missing), and a colour is named by the palette. A text holds
// what the renderers lay out of it (drawn_text). Whole numbers are written
// without a fraction.
// A button that keyboard focus reaches (frame/focus.hpp) is
//   {"label":NAME,"x":X,"y":Y} and "selected":true|false where it has a state,
// (x, y) the press that activates it.
//
// The page's core writes this text by hand (draw_list_json_text) rather than
// with nlohmann::json, which the headless runner uses for its dumps and
// events: built with the page's flags, a module that writes a draw list
// through nlohmann is 12 KB larger (4.4 KB brotli) than the same module
// with the writer here. Both write the fields of write_draw_op, in order.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "frame/button_labels.hpp"
#include "frame/canvas.hpp"
#include "frame/focus.hpp"
#include "frame/images.hpp"

namespace pelmora {

// Hands the fields of one op, in order, to a writer's text(name, value),
// number(name, value) and flag(name, value).
template <class Writer>
void write_draw_op(const draw_op& op, Writer& out) {
    if (const auto* t = std::get_if<text_op>(&op)) {
        out.text("op", "text");
        out.number("font", t->font);
        out.text("align", t->align == text_align::left ? "left" : "center");
        out.text("colour", t->colour == text_colour::white ? "white" : "black");
        out.number("x", t->x);
        out.number("y", t->y);
        // No more of a line than a renderer lays out: a hand-edited value
        // with no end is not copied out every frame.
        out.text("text", drawn_text(t->text));
        return;
    }
    if (const auto* r = std::get_if<rect_op>(&op)) {
        out.text("op", "rect");
        out.text("colour", palette_of(r->colour).name);
        out.text("rgb", palette_of(r->colour).hex);
        out.number("x", r->x);
        out.number("y", r->y);
        out.number("w", r->w);
        out.number("h", r->h);
        return;
    }
    if (const auto* l = std::get_if<line_op>(&op)) {
        out.text("op", "line");
        out.text("colour", palette_of(l->colour).name);
        out.text("rgb", palette_of(l->colour).hex);
        out.number("x1", l->x1);
        out.number("y1", l->y1);
        out.number("x2", l->x2);
        out.number("y2", l->y2);
        out.number("width", l->width);
        return;
    }
    const image_op& drawn = std::get<image_op>(op);
    const image_entry& info = image_info(drawn.id);
    out.text("op", "image");
    out.text("image", info.name);
    out.number("frame", drawn.frame);
    out.number("x", drawn.x);
    out.number("y", drawn.y);
    out.number("frames", info.frames);
    if (const std::optional<button_label> label = button_label_of(drawn)) {
        out.text("label", label->text);
        out.flag("badge", info.badge);
        out.number("label_font", label->font);
        out.flag("condensed", label->condensed);
        out.number("label_x", label->x);
        out.number("label_y", label->y);
        out.number("placeholder_font", label->placeholder_font);
    }
}

template <class Writer>
void write_focus_button(const focus_button& button, Writer& out) {
    out.text("label", button.label);
    out.number("x", button.x);
    out.number("y", button.y);
    if (button.selected) out.flag("selected", *button.selected);
}

// The list as one line of JSON text, for a platform without a JSON library.
std::string draw_list_json_text(const draw_list& ops);

// What keyboard focus reaches after a frame, for the web page's buttons:
//   {"screen":N,"focus":I|null,"back":I|null,"buttons":[BUTTON+"op":I,...]}
// with the index of the focused button, of the one Escape activates, and of
// each button's op in the draw list.
std::string focus_json_text(const screen_focus& screen, std::optional<std::size_t> focused);

// A JSON string with its quotes; the bytes of the text are kept as they are.
void append_json_string(std::string& out, std::string_view text);
// A JSON number: a whole value without a fraction, any other with the
// fewest digits that read back the same; null for one that is not finite.
void append_json_number(std::string& out, double value);

}  // namespace pelmora
