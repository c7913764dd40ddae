#pragma once

// The app as every shell drives it: one step per frame, one entry per input,
// and back what the shell must carry out. A shell turns its native events
// into these inputs and does what the outputs say, and nothing else: the
// window, the page and the headless runner are each such a shell.
//
// Decided here, once: the frame loop with the rest's cues, keyboard focus over
// the screens and the overlays over them, the Escape rule (the history view
// included), what a screen reader is told, and the screen's reading order.

#include <optional>
#include <string>
#include <string_view>

#include "app/announcements.hpp"
#include "app/app.hpp"
#include "app/overlays.hpp"
#include "app/rest_cues.hpp"
#include "frame/focus.hpp"
#include "frame/screen_description.hpp"

namespace pelmora {

// What a shell must carry out after a step. A kind of output added later is
// a field here, which a shell that has no use for it leaves alone.
struct step_outputs {
    // The cue to sound. Frames run back to back after an absence (a hidden
    // tab, a late wake) sound their last cue alone, not a burst of the ones
    // the absence missed.
    rest_cue cue = rest_cue::none;
    // The text a screen reader is to be told, of several the last: each
    // takes the place of the one before.
    std::optional<std::string> announcement;
    // Whether anything a shell shows may differ from what the last step
    // handed out: the frame's picture, the focus, the overlays, the app bar.
    // A shell that paints only on change paints only then.
    bool changed = false;
    // What the step changed about the rest, of several the last, for a
    // shell that schedules the cues on a clock of its own: a rest that
    // began tells every cue ahead, in frames from the step's last frame
    // (one that fell inside the step is behind it), and what a notice of
    // its end says of the set that follows.
    rest_news rest;
    std::string next_set_text;
    // The frames the step ran.
    long long frames = 0;

    // The outputs of a later step folded into these.
    void merge(const step_outputs& later);
};

class app_session {
public:
    // The overlays are the shell's (its services show them); the session
    // shows their buttons to keyboard focus and routes presses and keys to them.
    app_session(services& platform, overlays& shown);

    // Opens the main menu, as at launch; part of the first frame.
    void launch() { app_.launch(); }
    // Runs count frames back to back, each with its cues, what is told and
    // the overlays' own clock, and gives what they call for, merged.
    step_outputs run_frames(long long count = 1);

    // --- inputs, between frames; a press they make is handed out in the next frame

    // A press on the game area, in design units: an overlay on show takes
    // it, or it goes to the screens (then true). It hides the focus ring.
    bool press(double x, double y);
    // A key of keyboard focus; what it did.
    focus_step key(focus_key k);
    // A key that types into the question's field (digits, minus, backspace,
    // Enter, Escape); false when no question is on show to take it.
    bool edit_key(key_press k);
    // A button of the app bar. An overlay on show is answered first: the
    // screen under it must not move (then false).
    bool press_app_bar(app_bar_action action);
    // Back from the history view (its Back, Escape, the browser's Back).
    void back() { app_.back(); }
    // The control of the top layer (an overlay on show, else the screen) at
    // this index takes the focus, as a pointer or screen reader moved it.
    void focus_on(std::size_t index);
    // That control activated as a screen reader or a page's button does it:
    // a press at its centre, or the overlay's own action.
    void activate(std::size_t index);
    // The page's own number field, as its OK was chosen: see
    // overlays::answer_typed.
    void answer_typed(std::string_view text) { shown_.answer_typed(text); }
    // The open question answered or cancelled without its dialog (the
    // headless runner's script); false when none is open.
    bool answer_question(int value) { return shown_.answer_question(value); }
    bool cancel_question() { return shown_.cancel_question(); }
    // After a restore: the app starts again as at launch, at once.
    void restart_now() { app_.restart_now(); }

    // --- what the shell shows

    // Keyboard focus as the last frame and the overlay on show leave it.
    const focus_model& focus();
    // Whether the focus ring shows: once a key has moved or used the focus,
    // until the next press.
    bool ring_shown() const { return keyboard_used_; }
    // The screen's texts and buttons in reading order.
    screen_description description();
    const overlays& shown() const { return shown_; }
    bool history_open() const { return app_.history_open(); }

    pelmora::app& core() { return app_; }
    screen_frame& frame() { return app_.frame(); }
    globals& values() { return app_.values(); }

private:
    void follow_overlays();

    pelmora::app app_;
    overlays& shown_;
    focus_model focus_;
    long focus_frame_ = -1;  // the frame the focus last saw
    bool keyboard_used_ = false;
    // An input since the last step may have moved the focus.
    bool input_ = true;
    rest_cue_watch cues_;
    announcement_watch told_;
    // What the last step handed out, to tell a change.
    struct handed_out {
        draw_list frame;
        long created = -1;
        long overlays = -1;
        bool ring = false;
        room current = room::room_start;
        bool view = false;
    } handed_;
};

}  // namespace pelmora
