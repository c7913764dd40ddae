#pragma once

// Keyboard focus over the screens as they are. The buttons of a frame are the
// button images it drew (and the record pages' page-turn texts), in reading
// order; a key activates one by a press at the centre of the band or box
// that acts on it, handed out in the next frame like any press, so arming
// and the click behave as for a tap. Overlays that a platform shows over the
// screens take the focus while they are open and give it back when they go.
//
// Every platform drives the same model: the headless runner's `key`, the
// desktop's keys and the web page's buttons.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/bands.hpp"
#include "frame/canvas.hpp"
#include "frame/images.hpp"

namespace pelmora {

enum class focus_key { tab, shift_tab, enter, space, escape, up, down, left, right };

inline constexpr std::array<std::pair<focus_key, std::string_view>, 9> focus_key_names{{
    {focus_key::tab, "tab"},
    {focus_key::shift_tab, "shift-tab"},
    {focus_key::enter, "enter"},
    {focus_key::space, "space"},
    {focus_key::escape, "escape"},
    {focus_key::up, "up"},
    {focus_key::down, "down"},
    {focus_key::left, "left"},
    {focus_key::right, "right"},
}};

std::optional<focus_key> focus_key_named(std::string_view name);

// The buttons a kind of screen gives a role, by their images: where focus
// starts on a new screen, and what Escape activates. A kind declares
//   static constexpr focus_roles focus{image::img_start_today, image::img_main_menu};
// A screen without a way back ignores Escape, so a stray key never abandons
// a workout. A screen of our own that draws its buttons as boxes with a
// label (the history view) names those labels, and its roles by label.
struct focus_roles {
    std::optional<image> main_action;
    std::optional<image> way_back;
    std::span<const std::string_view> text_buttons{};
    std::string_view main_text{};
    std::string_view way_back_text{};
};

struct focus_button {
    std::string_view label;  // the catalogue's; lives as long as the program
    double x = 0;            // where a press activates it
    double y = 0;
    std::optional<bool> selected;  // the settings' difficulty and level
    std::size_t op = 0;            // what drew it, in the frame's draw list
};

// The buttons of one frame in reading order: top to bottom, then left to
// right. A drawn button counts only where one of the areas, the bands and
// boxes that the screen's press hooks test, holds the point it is drawn at;
// it is pressed at that area's centre, or at its drawn place along an axis
// the area leaves open. A text is a button where the catalogue names it (the
// page turns) or where the screen lists it among its text buttons.
std::vector<focus_button> focus_buttons(const draw_list& drawn, std::span<const open_box> areas,
                                        std::span<const std::string_view> text_buttons = {});

// What the live screen offers the focus after a frame.
struct screen_focus {
    long screen = 0;  // changes whenever a new screen takes over
    std::vector<focus_button> buttons;
    focus_roles roles;
};

// What a key did.
struct focus_step {
    enum class kind {
        nothing,         // no button takes this key here
        moved,           // the focus moved
        press,           // a press at (x, y) is to be handed out
        overlay_button,  // the overlay's button `button` is activated
        app_bar_button,  // the app bar's button `button` is activated
    } what = kind::nothing;
    double x = 0;
    double y = 0;
    std::size_t button = 0;
};

class focus_model {
public:
    // After every frame.
    void frame_drawn(screen_focus screen);
    // An overlay (a new id is a new overlay) shows these buttons over the
    // screen, starting on `start`; Escape activates `back` where closing it
    // is a choice. Called again while it shows, it keeps the focus.
    void overlay_shown(long id, std::vector<std::string> labels, std::size_t start,
                       std::optional<std::size_t> back);
    // The overlay is gone: the screen has the focus again.
    void overlay_gone();
    // The app bar's buttons, by label, in their order. They stand before the
    // screen's in the cycle, as the bar stands above the screen: Tab from the
    // screen's last button reaches the bar's first, and from the bar's last
    // the screen's first. While an overlay is open the bar is out of reach.
    void app_bar_shown(std::vector<std::string> labels);

    focus_step key(focus_key k);
    // Focus on a button of the top layer, as a pointer or screen reader
    // moved it; out of range does nothing.
    void focus(std::size_t index);

    bool overlay_open() const { return overlay_.has_value(); }
    const screen_focus& screen() const { return screen_; }
    // The focused button's index in the top layer: the screen's buttons, or
    // the overlay's labels while one shows.
    std::optional<std::size_t> focused() const;
    // The focused button's label, empty for none.
    std::string_view focused_label() const;
    // The app bar's focused button, when the focus is on the bar (then
    // focused() is empty).
    std::optional<std::size_t> app_bar_focused() const;
    // The screen's focused button, also while an overlay has the focus.
    std::optional<std::size_t> screen_focused() const { return screen_index(); }
    std::size_t overlay_size() const { return overlay_ ? overlay_->labels.size() : 0; }
    std::string_view overlay_label(std::size_t i) const { return overlay_->labels.at(i); }
    // True once after the focus went to a new screen's or overlay's start,
    // for a platform that announces it.
    bool take_announcement();

private:
    struct overlay_layer {
        long id = 0;
        std::vector<std::string> labels;
        std::size_t focused = 0;
        std::optional<std::size_t> back;
    };

    std::optional<std::size_t> screen_index() const;
    focus_step overlay_key(focus_key k);
    std::optional<std::size_t> start_of(const screen_focus& s) const;

    screen_focus screen_;
    bool screen_seen_ = false;
    std::string focused_;  // the screen's focused button, by label: it lasts across frames
    std::vector<std::string> app_bar_;
    std::optional<std::size_t> bar_focused_;
    std::optional<overlay_layer> overlay_;
    bool announce_ = false;
};

}  // namespace pelmora
