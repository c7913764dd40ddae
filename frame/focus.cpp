/*
 * Finds the buttons in a drawn frame and moves keyboard focus among them. Each frame's draw list
 * is matched with the areas that take presses, and the resulting buttons are handed to the model,
 * which also holds an app bar and an optional overlay. While an overlay is up it takes the keys,
 * and the focus beneath stays as it was. The model never presses anything itself: a key returns a
 * step that tells the caller what moved or what to activate.
 */
#include "frame/focus.hpp"

#include <algorithm>
#include <cmath>

namespace pelmora {
namespace {

// Bands that give no bound on an axis (any_x, or "x > 430") stand there as
// huge numbers; the button's own place stands in for their centre.
constexpr double open_bound = 1e299;

double centre_of(const open_band& band, double drawn_at) {
    // One open end is enough to make the middle meaningless: for "x > 430" and a button drawn at
    // 535 the result is 535. A band from 100 to 200 gives 150.
    if (std::fabs(band.low) >= open_bound || std::fabs(band.high) >= open_bound) return drawn_at;
    return (band.low + band.high) / 2;
}

}  // namespace

std::optional<focus_key> focus_key_named(std::string_view name) {
    for (const auto& [key, text] : focus_key_names)
        if (text == name) return key;
    return std::nullopt;
}

std::vector<focus_button> focus_buttons(const draw_list& drawn, std::span<const open_box> areas,
                                        std::span<const std::string_view> text_buttons) {
    std::vector<focus_button> buttons;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        focus_button b;
        double at_x = 0, at_y = 0;
        if (const auto* picture = std::get_if<image_op>(&drawn[i])) {
            b.label = button_name(picture->id);
            // Only an image with several frames has a state, and its frame 0 is the selected one.
            if (image_frames(picture->id) > 1) b.selected = picture->frame == 0;
            at_x = picture->x;
            at_y = picture->y;
        } else if (const auto* text = std::get_if<text_op>(&drawn[i])) {
            b.label = text_button_name(text->text);
            // A text listed by the screen becomes a button under that listed name, whatever
            // text_button_name made of it.
            for (const std::string_view listed : text_buttons)
                if (listed == text->text) b.label = listed;
            at_x = text->x;
            at_y = text->y;
        }
        // Rectangles and lines never get a label and drop out here, as do pictures and texts that
        // name no button.
        if (b.label.empty()) continue;
        const auto area = std::find_if(areas.begin(), areas.end(), [&](const open_box& a) {
            return a.holds(at_x, at_y);
        });
        // A button no press acts on is no button to focus.
        if (area == areas.end()) continue;
        // The press goes to the middle of the area, which need not be where the button is drawn.
        b.x = centre_of(area->x, at_x);
        b.y = centre_of(area->y, at_y);
        b.op = i;
        buttons.push_back(b);
    }
    // Focus order is top to bottom, then left to right. Buttons at (500, 300), (100, 300) and
    // (320, 100) come out as 320, 100, 500 by x. Equal places keep their drawing order, and op
    // still gives the index in the draw list.
    std::stable_sort(buttons.begin(), buttons.end(), [](const focus_button& a, const focus_button& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return buttons;
}

// --- the model -----------------------------------------------------------

std::optional<std::size_t> focus_model::start_of(const screen_focus& s) const {
    if (s.buttons.empty()) return std::nullopt;
    // An image, when given, decides the label and the text is ignored. An empty label means that
    // the role is not set, so it matches nothing.
    const auto index_of = [&](std::optional<image> id,
                              std::string_view text) -> std::optional<std::size_t> {
        const std::string_view label = id ? button_name(*id) : text;
        if (label.empty()) return std::nullopt;
        for (std::size_t i = 0; i < s.buttons.size(); ++i)
            if (s.buttons[i].label == label) return i;
        return std::nullopt;
    };
    if (const auto main = index_of(s.roles.main_action, s.roles.main_text)) return main;
    // Without a main action, the current choice, else the safe way out: the
    // reset question starts on No.
    for (std::size_t i = 0; i < s.buttons.size(); ++i)
        if (s.buttons[i].selected.value_or(false)) return i;
    if (const auto back = index_of(s.roles.way_back, s.roles.way_back_text)) return back;
    return 0;
}

// Takes over the buttons of the latest frame. Focus is kept as a label, not an index, so it stays
// on its button when others appear or go.
void focus_model::frame_drawn(screen_focus screen) {
    const bool new_screen = !screen_seen_ || screen.screen != screen_.screen;
    screen_seen_ = true;
    screen_ = std::move(screen);
    if (new_screen) bar_focused_.reset();
    // On the same screen a focus that still exists is left alone. If the focused button has gone
    // and the bar has no focus, the start is chosen again, but without an announcement.
    if (!new_screen && (screen_index() || bar_focused_)) return;
    const auto start = start_of(screen_);
    focused_ = start ? std::string(screen_.buttons[*start].label) : std::string();
    if (new_screen && start) announce_ = true;
}

void focus_model::overlay_shown(long id, std::vector<std::string> labels, std::size_t start,
                                std::optional<std::size_t> back) {
    // Showing the same overlay again changes nothing, so repeated calls don't undo the user's
    // moves.
    if (overlay_ && overlay_->id == id && overlay_->labels == labels) return;
    const bool same = overlay_ && overlay_->id == id;
    // An overlay whose labels changed under the same id keeps its focused position. If the list is
    // now too short for it, focus falls to the first label.
    const std::size_t kept = same ? overlay_->focused : start;
    overlay_ = overlay_layer{id, std::move(labels), kept, back};
    if (overlay_->focused >= overlay_->labels.size()) overlay_->focused = 0;
    if (!same) announce_ = true;
}

void focus_model::app_bar_shown(std::vector<std::string> labels) {
    app_bar_ = std::move(labels);
    // The bar's focus is an index, so it is dropped when the new bar is too short, and the
    // screen's remembered button has focus again.
    if (bar_focused_ && *bar_focused_ >= app_bar_.size()) bar_focused_.reset();
}

// An overlay hides the bar's focus without clearing it, so it returns once the overlay is gone.
std::optional<std::size_t> focus_model::app_bar_focused() const {
    if (overlay_) return std::nullopt;
    return bar_focused_;
}

void focus_model::overlay_gone() {
    if (!overlay_) return;
    overlay_.reset();
    if (screen_index()) announce_ = true;
}

std::optional<std::size_t> focus_model::screen_index() const {
    for (std::size_t i = 0; i < screen_.buttons.size(); ++i)
        if (screen_.buttons[i].label == focused_) return i;
    return std::nullopt;
}

// The index refers to the overlay's labels while there is one, else to the screen's buttons. It is
// empty while the bar has focus, which app_bar_focused tells.
std::optional<std::size_t> focus_model::focused() const {
    if (overlay_) {
        if (overlay_->labels.empty()) return std::nullopt;
        return overlay_->focused;
    }
    if (bar_focused_) return std::nullopt;
    return screen_index();
}

// The view can point into the model's own label lists, so it must not be kept across a call that
// replaces them.
std::string_view focus_model::focused_label() const {
    if (const auto bar = app_bar_focused()) return app_bar_[*bar];
    const auto i = focused();
    if (!i) return {};
    return overlay_ ? std::string_view(overlay_->labels[*i]) : screen_.buttons[*i].label;
}

// An index out of range is ignored. Focusing a screen button takes focus off the bar.
void focus_model::focus(std::size_t index) {
    if (overlay_) {
        if (index < overlay_->labels.size()) overlay_->focused = index;
        return;
    }
    if (index >= screen_.buttons.size()) return;
    focused_ = std::string(screen_.buttons[index].label);
    bar_focused_.reset();
}

// Reading clears the flag, so changes made since the last call give one announcement together.
bool focus_model::take_announcement() {
    const bool due = announce_;
    announce_ = false;
    return due;
}

focus_step focus_model::key(focus_key k) {
    if (overlay_) return overlay_key(k);
    // The cycle runs over the app bar's buttons, then the screen's: one
    // position in it for each.
    const std::size_t bar = app_bar_.size();
    // With 2 bar buttons and 3 screen buttons there are 5 positions, and position 3 is the
    // screen's button 1.
    const std::size_t count = bar + screen_.buttons.size();
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t at = none;
    if (bar_focused_) at = *bar_focused_;
    else if (const auto i = screen_index()) at = bar + *i;
    // Leaving here keeps the remainders below from dividing by zero.
    if (count == 0) return {};

    focus_step step;
    switch (k) {
        case focus_key::tab:
        case focus_key::down:
        case focus_key::right:
        case focus_key::shift_tab:
        case focus_key::up:
        case focus_key::left: {
            const bool forward =
                k == focus_key::tab || k == focus_key::down || k == focus_key::right;
            // With nothing focused (a screen of no buttons), forward starts
            // at the bar and back at the screen's last.
            const std::size_t next = at == none ? (forward ? 0 : count - 1)
                                     : forward  ? (at + 1) % count
                                                : (at + count - 1) % count;
            // Going back adds count before taking 1, as the unsigned position would wrap below
            // zero: from 0 of 5 it reaches 4. Moving onto the bar leaves the screen's label
            // remembered, while focus() clears the bar's index.
            if (next < bar) {
                bar_focused_ = next;
                step.button = next;
            } else {
                focus(next - bar);
                step.button = next - bar;
            }
            step.what = focus_step::kind::moved;
            return step;
        }
        case focus_key::enter:
        case focus_key::space:
            if (at == none) return {};
            if (bar_focused_) {
                step.what = focus_step::kind::app_bar_button;
                step.button = *bar_focused_;
            } else {
                step.what = focus_step::kind::press;
                step.x = screen_.buttons[at - bar].x;
                step.y = screen_.buttons[at - bar].y;
            }
            return step;
        case focus_key::escape: {
            // Escape presses the way back wherever focus is, even on the bar. It does nothing if
            // the screen names none or that button is not among the current ones.
            const std::string_view back = screen_.roles.way_back
                                              ? button_name(*screen_.roles.way_back)
                                              : screen_.roles.way_back_text;
            if (back.empty()) return {};
            for (const focus_button& b : screen_.buttons) {
                if (b.label != back) continue;
                step.what = focus_step::kind::press;
                step.x = b.x;
                step.y = b.y;
                return step;
            }
            return {};
        }
    }
    return {};
}

// Needs an overlay to be present, which key() checks before it calls.
focus_step focus_model::overlay_key(focus_key k) {
    const std::size_t count = overlay_->labels.size();
    // An overlay without labels still takes the key, so nothing reaches the screen beneath.
    if (count == 0) return {};
    const std::size_t at = overlay_->focused;
    focus_step step;
    switch (k) {
        case focus_key::tab:
        case focus_key::down:
        case focus_key::right:
        case focus_key::shift_tab:
        case focus_key::up:
        case focus_key::left: {
            const bool forward =
                k == focus_key::tab || k == focus_key::down || k == focus_key::right;
            overlay_->focused = forward ? (at + 1) % count : (at + count - 1) % count;
            step.what = focus_step::kind::moved;
            step.button = overlay_->focused;
            return step;
        }
        case focus_key::enter:
        case focus_key::space:
            step.what = focus_step::kind::overlay_button;
            step.button = at;
            return step;
        case focus_key::escape:
            // An overlay with no way back ignores Escape and stays up.
            if (!overlay_->back) return {};
            step.what = focus_step::kind::overlay_button;
            step.button = *overlay_->back;
            return step;
    }
    return {};
}

}  // namespace pelmora
