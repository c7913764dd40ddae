/*
 * Turns the overlay state into a flat scene of boxes, labels and pictures in design units, and
 * paints nothing itself. The draw function asks for the banner, the toast and the open dialog in
 * that order and appends the ops of each, so the order of the calls is the stacking order. The
 * helpers share that scene, one set of theme tones, and a text measure for wrapping and centring.
 * The places of buttons, keys and panels come from the overlays model rather than from here.
 */
#include "platform/sdl/overlays.hpp"

#include "frame/shell_texts.hpp"

namespace pelmora::desktop {

namespace {

// The base for the dialogs' texts: the question starts at 200, a confirmation's heading at 240 and
// a message at 260.
constexpr double prompt_top = 200;
constexpr double text_width = 500;
// Indexed by the number passed to overlays::key_area: 0 to 9 are the digits, 10 the minus and 11
// the backspace. The order here must stay in step with it.
constexpr const char* key_labels[] = {"0", "1", "2", "3", "4", "5",
                                      "6", "7", "8", "9", "\u2212", "\u232B"};

// The overlays' colours in the theme being drawn.
struct overlay_tones {
    colour ink, white, shade, panel_fill, panel_edge, key_fill, primary_fill, error_ink,
        advert_fill, advert_edge, reminder_fill;
    explicit overlay_tones(theme t)
        : ink(tone_colour(t, tone::overlay_ink)), white(tone_colour(t, tone::overlay_white)),
          shade(tone_colour(t, tone::shade)), panel_fill(tone_colour(t, tone::panel)),
          panel_edge(tone_colour(t, tone::panel_edge)), key_fill(tone_colour(t, tone::key_fill)),
          primary_fill(tone_colour(t, tone::primary_fill)),
          error_ink(tone_colour(t, tone::error_ink)),
          advert_fill(tone_colour(t, tone::advert_fill)),
          advert_edge(tone_colour(t, tone::advert_edge)),
          reminder_fill(tone_colour(t, tone::reminder_fill)) {}
};

void add_button(scene& out, text_measure& measure, const overlay_tones& c, const area& a,
                std::string_view label, bool primary) {
    out.push_back(box_op{a.x, a.y, a.w, a.h, primary ? c.primary_fill : c.key_fill, c.panel_edge});
    out.push_back(label_op{font_label, text_align::center, primary ? c.white : c.ink, a.x + a.w / 2,
                           a.y + (a.h - measure.line_height(font_label)) / 2,
                           std::string(label)});
}

// Writes the lines of a wrapped text from top, centred on centre; returns
// where it ended.
double add_paragraph(scene& out, text_measure& measure, int font, colour ink, double top,
                     std::string_view text, double width = text_width,
                     double centre = design_width / 2) {
    // Wrapping and drawing must use the same font role, or lines would be broken for one width and
    // drawn at another. The returned end lets a caller stack the next text under this one, however
    // many lines it took.
    for (const std::string& line : wrap_text(measure, font, text, width)) {
        out.push_back(label_op{font, text_align::center, ink, centre, top, line});
        top += measure.line_height(font);
    }
    return top;
}

// Must come before a dialog's texts and buttons, since the shade covers the whole design area and
// whatever was added earlier. The transparent outline means the shade gets no edge.
void add_panel(scene& out, const overlay_tones& c) {
    const area panel = overlays::panel();
    out.push_back(box_op{0, 0, design_width, design_height, c.shade, colour{0, 0, 0, 0}});
    out.push_back(box_op{panel.x, panel.y, panel.w, panel.h, c.panel_fill, c.panel_edge});
}

// Controls of another kind are passed over; the question adds its twelve keys itself.
void add_controls(scene& out, text_measure& measure, const overlay_tones& tones,
                  const overlay_view& view) {
    for (const overlay_control& c : view.controls)
        if (c.what == overlay_control::kind::button)
            add_button(out, measure, tones, c.where, c.label, c.primary);
}

void add_question(scene& out, text_measure& measure, const overlay_tones& c,
                  const overlay_view& view) {
    add_panel(out, c);
    add_paragraph(out, measure, font_body, c.ink, prompt_top, view.text);
    const area field = overlays::field_box();
    out.push_back(box_op{field.x, field.y, field.w, field.h, c.panel_fill, c.panel_edge});
    out.push_back(label_op{font_heading, text_align::center, c.ink, design_width / 2,
                           field.y + (field.h - measure.line_height(font_heading)) / 2, view.field});
    // The error goes just under the field, and nothing else moves to make room for it.
    if (view.error)
        out.push_back(label_op{font_body, text_align::center, c.error_ink, design_width / 2,
                               field.y + field.h + 2,
                               std::string(text_of(shell_text::question_error))});
    // The bound is tied to the twelve entries of key_labels; a larger one would read past the
    // array.
    for (int i = 0; i <= 11; ++i)
        add_button(out, measure, c, overlays::key_area(i), key_labels[i], false);
    add_controls(out, measure, c, view);
}

void add_interstitial(scene& out, text_measure& measure, const overlay_tones& c,
                      const overlay_view& view) {
    // Close, then the advert, then the way to the store.
    const overlay_control& close = view.controls.front();
    // Relies on the view holding at least one control, with the close button first and the store
    // button last.
    const overlay_control& get = view.controls.back();
    out.push_back(box_op{0, 0, design_width, design_height, c.advert_fill, colour{0, 0, 0, 0}});
    add_button(out, measure, c, close.where, close.label, close.primary);
    out.push_back(label_op{font_body, text_align::center, c.ink, design_width / 2, 110,
                           std::string(text_of(shell_text::advert_tag))});
    out.emplace_back(std::in_place_type<image_op>, image::img_icon, 0, design_width / 2, 330.0);
    // The text starts 30 below wherever the heading ended, so a heading that wraps to a second
    // line pushes it down instead of running into it.
    const double end = add_paragraph(out, measure, font_title, c.ink, 480, view.heading);
    add_paragraph(out, measure, font_body, c.ink, end + 30, view.text);
    add_button(out, measure, c, get.where, get.label, get.primary);
}

}  // namespace

// The banner and the toast do not depend on a dialog being open, and any dialog is painted over
// them. With nothing to show the scene comes back empty.
scene draw_overlays(const overlays& shown, text_measure& measure, theme t) {
    const overlay_tones c(t);
    scene out;
    // Only saves regrowing: a question with a one-line prompt takes 29 ops before its error and
    // control buttons, and each button adds two.
    out.reserve(48);
    if (shown.banner_shown()) {
        const area b = overlays::banner_area();
        out.push_back(box_op{b.x, b.y, b.w, b.h, c.advert_fill, c.advert_edge});
        // The sentence takes two lines at the window's body size.
        out.push_back(label_op{font_heading, text_align::center, c.ink, design_width / 2, b.y + 10,
                               std::string(text_of(shell_text::advert_heading))});
        add_paragraph(out, measure, font_body, c.ink, b.y + 58, text_of(shell_text::advert_text),
                      b.w - 40);
    }
    if (const reminder_toast* r = shown.toast()) {
        // The title and the saying beside the toast's OK, which a press
        // anywhere on the toast stands for too.
        const area a = overlays::reminder_area();
        const area ok = overlays::reminder_ok();
        // Centres the texts in the space left of OK: with the toast starting at 20 and OK at 420
        // the centre is 220, and the body wraps at 370, which leaves 15 free on each side.
        const double centre = (a.x + ok.x) / 2;
        out.push_back(box_op{a.x, a.y, a.w, a.h, c.reminder_fill, colour{0, 0, 0, 0}});
        out.push_back(label_op{font_label, text_align::center, c.white, centre, a.y + 12, r->title});
        add_paragraph(out, measure, font_body, c.white, a.y + 50, r->body, ok.x - a.x - 30, centre);
        add_button(out, measure, c, ok, text_of(shell_text::ok), false);
    }
    const std::optional<overlay_view> view = shown.view();
    if (!view) return out;
    switch (view->kind) {
        case overlay_kind::question: add_question(out, measure, c, *view); break;
        case overlay_kind::message:
            add_panel(out, c);
            add_paragraph(out, measure, font_body, c.ink, prompt_top + 60, view->text);
            add_controls(out, measure, c, *view);
            break;
        case overlay_kind::confirmation: {
            add_panel(out, c);
            const double end =
                add_paragraph(out, measure, font_heading, c.ink, prompt_top + 40, view->heading);
            add_paragraph(out, measure, font_body, c.ink, end + 30, view->text);
            add_controls(out, measure, c, *view);
            break;
        }
        case overlay_kind::interstitial: add_interstitial(out, measure, c, *view); break;
    }
    return out;
}

}  // namespace pelmora::desktop
