#include "app/app_session.hpp"

#include <string>
#include <utility>
#include <vector>

#include "frame/shell_texts.hpp"
#include "training_day/set_screen.hpp"

namespace pelmora {

void step_outputs::merge(const step_outputs& later) {
    if (later.cue != rest_cue::none) cue = later.cue;
    if (later.announcement) announcement = later.announcement;
    changed = changed || later.changed;
    if (later.rest.what != rest_news::kind::none) {
        rest = later.rest;
        next_set_text = later.next_set_text;
    } else {
        // Counted from the later step's last frame, which is now the last.
        for (rest_cue_moment& moment : rest.moments) moment.frames_on -= later.frames;
    }
    frames += later.frames;
}

app_session::app_session(services& platform, overlays& shown) : app_(platform), shown_(shown) {}

step_outputs app_session::run_frames(long long count) {
    step_outputs out;
    screen_frame& frame = app_.frame();
    for (long long i = 0; i < count; ++i) {
        app_.run_frame();
        shown_.tick();
        const screen_facts facts = frame.facts_now();
        if (const rest_cue cue = cues_.after_frame(facts); cue != rest_cue::none) out.cue = cue;
        if (cues_.news().what != rest_news::kind::none) {
            out.rest = cues_.news();
            for (rest_cue_moment& moment : out.rest.moments) moment.frames_on -= count - 1 - i;
            out.next_set_text.clear();
            if (out.rest.what == rest_news::kind::began)
                out.next_set_text =
                    fill(shell_text::next_set,
                         {{"set", std::to_string(app_.values().set)},
                          {"sets", std::to_string(training_control_2::sets_in_a_day)}});
        }
        if (auto told = told_.after_frame(facts, frame.last_frame())) out.announcement = std::move(told);
    }
    out.frames = count;

    // What the shell shows, against what the last step handed out. The
    // focus moves only with an input, a new screen or what the frame draws,
    // so it need not be worked out here.
    const bool same = !input_ && frame.controllers_created() == handed_.created &&
                      frame.last_frame() == handed_.frame &&
                      shown_.shown_version() == handed_.overlays && keyboard_used_ == handed_.ring &&
                      frame.current_room() == handed_.current && frame.view_open() == handed_.view;
    input_ = false;
    if (!same) {
        handed_ = {frame.last_frame(), frame.controllers_created(), shown_.shown_version(),
                   keyboard_used_, frame.current_room(), frame.view_open()};
        out.changed = true;
    }
    return out;
}

void app_session::follow_overlays() {
    const std::optional<overlay_view> view = shown_.view();
    if (!view) {
        focus_.overlay_gone();
        return;
    }
    std::vector<std::string> labels;
    labels.reserve(view->controls.size());
    for (const overlay_control& c : view->controls) labels.push_back(c.label);
    focus_.overlay_shown(view->id, std::move(labels), view->start, view->back);
}

// Focus is worked out when a step ends or an input or a shell asks for it,
// rather than after every frame; a new screen has a new serial, so the model
// still sees every change of screen.
const focus_model& app_session::focus() {
    const long frames = app_.frame().frames_run();
    if (frames != focus_frame_) {
        focus_.frame_drawn(app_.frame().focus_now());
        focus_frame_ = frames;
    }
    follow_overlays();
    return focus_;
}

bool app_session::press(double x, double y) {
    input_ = true;
    keyboard_used_ = false;
    if (shown_.press(x, y)) return false;
    app_.press(x, y);
    return true;
}

focus_step app_session::key(focus_key k) {
    input_ = true;
    // Escape leaves the history view as its Back does; an overlay open over
    // it answers its own Escape.
    if (k == focus_key::escape && app_.history_open() && !shown_.modal_open()) {
        app_.back();
        return {};
    }
    const focus_model& now = focus();
    // Space types into the question's field, where a keyboard's Enter answers.
    if (k == focus_key::space && now.overlay_open()) {
        const std::optional<overlay_view> view = shown_.view();
        const std::optional<std::size_t> at = now.focused();
        if (view && at && *at < view->controls.size() &&
            view->controls[*at].what == overlay_control::kind::field)
            return {};
    }
    const focus_step step = focus_.key(k);
    if (step.what != focus_step::kind::nothing) keyboard_used_ = true;
    if (step.what == focus_step::kind::press) app_.press(step.x, step.y);
    if (step.what == focus_step::kind::overlay_button) shown_.activate(step.button);
    return step;
}

bool app_session::edit_key(key_press k) {
    return shown_.modal_open() && shown_.key(k);
}

bool app_session::press_app_bar(app_bar_action action) {
    if (shown_.modal_open()) return false;
    keyboard_used_ = false;
    app_.press_app_bar(action);
    return true;
}

void app_session::focus_on(std::size_t index) {
    input_ = true;
    focus();
    focus_.focus(index);
}

void app_session::activate(std::size_t index) {
    input_ = true;
    const focus_model& now = focus();
    if (now.overlay_open()) {
        focus_.focus(index);
        shown_.activate(index);
        return;
    }
    const std::vector<focus_button>& buttons = now.screen().buttons;
    if (index >= buttons.size()) return;
    focus_.focus(index);
    app_.press(buttons[index].x, buttons[index].y);
}

screen_description app_session::description() {
    return describe_screen(app_.frame().last_frame(), focus().screen());
}

}  // namespace pelmora
