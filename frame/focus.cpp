#include "frame/focus.hpp"

#include <algorithm>
#include <cmath>

namespace pelmora {
namespace {

// Bands that give no bound on an axis (any_x, or "x > 430") stand there as
// huge numbers; the button's own place stands in for their centre.
constexpr double open_bound = 1e299;

double centre_of(const open_band& band, double drawn_at) {
    if (std::fabs(band.low) >= open_bound || std::fabs(band.high) >= open_bound) return drawn_at;
    return (band.low + band.high) / 2;
}

}  // namespace

std::optional<focus_key> focus_key_named(std::string_view name) {
    for (const auto& [key, text] : focus_key_names)
        if (text == name) return key;
    return std::nullopt;
}

std::vector<focus_button> focus_buttons(const draw_list& drawn, std::span<const open_box> areas) {
    std::vector<focus_button> buttons;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        focus_button b;
        double at_x = 0, at_y = 0;
        if (const auto* picture = std::get_if<image_op>(&drawn[i])) {
            b.label = button_name(picture->id);
            if (image_frames(picture->id) > 1) b.selected = picture->frame == 0;
            at_x = picture->x;
            at_y = picture->y;
        } else if (const auto* text = std::get_if<text_op>(&drawn[i])) {
            b.label = text_button_name(text->text);
            at_x = text->x;
            at_y = text->y;
        }
        if (b.label.empty()) continue;
        const auto area = std::find_if(areas.begin(), areas.end(), [&](const open_box& a) {
            return a.holds(at_x, at_y);
        });
        // A button no press acts on is no button to focus.
        if (area == areas.end()) continue;
        b.x = centre_of(area->x, at_x);
        b.y = centre_of(area->y, at_y);
        b.op = i;
        buttons.push_back(b);
    }
    std::stable_sort(buttons.begin(), buttons.end(), [](const focus_button& a, const focus_button& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return buttons;
}

// --- the model -----------------------------------------------------------

std::optional<std::size_t> focus_model::start_of(const screen_focus& s) const {
    if (s.buttons.empty()) return std::nullopt;
    const auto index_of = [&](std::optional<image> id) -> std::optional<std::size_t> {
        if (!id) return std::nullopt;
        for (std::size_t i = 0; i < s.buttons.size(); ++i)
            if (s.buttons[i].label == button_name(*id)) return i;
        return std::nullopt;
    };
    if (const auto main = index_of(s.roles.main_action)) return main;
    // Without a main action, the current choice, else the safe way out: the
    // reset question starts on No.
    for (std::size_t i = 0; i < s.buttons.size(); ++i)
        if (s.buttons[i].selected.value_or(false)) return i;
    if (const auto back = index_of(s.roles.way_back)) return back;
    return 0;
}

void focus_model::frame_drawn(screen_focus screen) {
    const bool new_screen = !screen_seen_ || screen.screen != screen_.screen;
    screen_seen_ = true;
    screen_ = std::move(screen);
    if (!new_screen && screen_index()) return;
    const auto start = start_of(screen_);
    focused_ = start ? std::string(screen_.buttons[*start].label) : std::string();
    if (new_screen && start) announce_ = true;
}

void focus_model::overlay_shown(long id, std::vector<std::string> labels, std::size_t start,
                                std::optional<std::size_t> back) {
    if (overlay_ && overlay_->id == id && overlay_->labels == labels) return;
    const bool same = overlay_ && overlay_->id == id;
    const std::size_t kept = same ? overlay_->focused : start;
    overlay_ = overlay_layer{id, std::move(labels), kept, back};
    if (overlay_->focused >= overlay_->labels.size()) overlay_->focused = 0;
    if (!same) announce_ = true;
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

std::optional<std::size_t> focus_model::focused() const {
    if (overlay_) {
        if (overlay_->labels.empty()) return std::nullopt;
        return overlay_->focused;
    }
    return screen_index();
}

std::string_view focus_model::focused_label() const {
    const auto i = focused();
    if (!i) return {};
    return overlay_ ? std::string_view(overlay_->labels[*i]) : screen_.buttons[*i].label;
}

void focus_model::focus(std::size_t index) {
    if (overlay_) {
        if (index < overlay_->labels.size()) overlay_->focused = index;
        return;
    }
    if (index < screen_.buttons.size()) focused_ = std::string(screen_.buttons[index].label);
}

bool focus_model::take_announcement() {
    const bool due = announce_;
    announce_ = false;
    return due;
}

focus_step focus_model::key(focus_key k) {
    const std::size_t count = overlay_ ? overlay_->labels.size() : screen_.buttons.size();
    const std::optional<std::size_t> at = focused();
    if (count == 0 || !at) return {};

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
            const std::size_t next = forward ? (*at + 1) % count : (*at + count - 1) % count;
            focus(next);
            step.what = focus_step::kind::moved;
            step.button = next;
            return step;
        }
        case focus_key::enter:
        case focus_key::space:
            if (overlay_) {
                step.what = focus_step::kind::overlay_button;
                step.button = *at;
            } else {
                step.what = focus_step::kind::press;
                step.x = screen_.buttons[*at].x;
                step.y = screen_.buttons[*at].y;
            }
            return step;
        case focus_key::escape:
            if (overlay_) {
                if (!overlay_->back) return {};
                step.what = focus_step::kind::overlay_button;
                step.button = *overlay_->back;
                return step;
            }
            if (!screen_.roles.way_back) return {};
            for (const focus_button& b : screen_.buttons) {
                if (b.label != button_name(*screen_.roles.way_back)) continue;
                step.what = focus_step::kind::press;
                step.x = b.x;
                step.y = b.y;
                return step;
            }
            return {};
    }
    return {};
}

}  // namespace pelmora
