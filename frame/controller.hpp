#pragma once

#include <string_view>

#include <vector>

#include "frame/bands.hpp"
#include "frame/canvas.hpp"
#include "frame/focus.hpp"
#include "frame/globals.hpp"
#include "frame/rooms.hpp"
#include "frame/save_unit.hpp"
#include "frame/screen_description.hpp"
#include "frame/screen_facts.hpp"
#include "frame/services.hpp"

namespace pelmora {

class screen_frame;

// Most screens ignore presses for their first frames, so that the press that
// opened a screen, or one made just after, never acts on it.
enum class tap_arming {
    none,   // every press acts, however young the screen is
    waits,  // presses act only from the arming_frames-th frame after creation
};

// A screen that waits for arming is armed this many frames after its creation.
inline constexpr int arming_frames = 15;

// One live instance of a controller kind. A kind overrides the hooks it has;
// the others ignore their occasion. Every kind declares
//   static constexpr std::string_view kind_name = "...";
// and every screen, beside it, whether its presses wait for arming:
//   static constexpr tap_arming arming = tap_arming::waits;
// Controllers that take no presses keep the default. A screen also says
// which of its buttons keyboard focus starts on and which Escape activates:
//   static constexpr focus_roles focus{image::img_start_today, image::img_main_menu};
// A kind is created through create<Kind>().
class controller {
public:
    static constexpr tap_arming arming = tap_arming::none;
    static constexpr focus_roles focus{};

    virtual ~controller() = default;
    controller() = default;
    controller(const controller&) = delete;
    controller& operator=(const controller&) = delete;

    std::string_view kind() const { return kind_; }
    bool alive() const { return alive_; }
    // Whether a press may act on this controller now; the frame counts the
    // arming in its timer step. The click sound is not subject to it.
    bool armed() const { return frames_to_arming_ == 0; }

protected:
    virtual void on_creation() {}
    virtual void on_step() {}
    virtual void on_timer(int timer) { (void)timer; }
    virtual void on_press(double x, double y) {
        (void)x;
        (void)y;
    }
    virtual void on_draw(canvas& canvas) { (void)canvas; }
    virtual void on_destruction() {}
    virtual void on_answer(const dialog_answer& answer) { (void)answer; }
    // Every band and box the press hook tests now, for keyboard focus and
    // screen readers: a button drawn inside one is pressed at its centre.
    virtual void press_areas(std::vector<open_box>& areas) const { (void)areas; }
    // What the screen tells of itself now (frame/screen_facts.hpp): a kind
    // fills in the facts it has and leaves the others alone.
    virtual void tell(screen_facts& facts) const { (void)facts; }
    // What a screen reader reads in place of some of the texts the screen
    // draws (frame/screen_description.hpp), asked only when the screen is
    // read: the set's count with its exercise, the record pages' rows as
    // a table, the history's chart as a table.
    virtual void describe(std::vector<text_alternative>& out) const { (void)out; }

    // The new controller joins the current room and its creation hook runs
    // before this call returns.
    template <class Kind>
    Kind& create();
    // The same, for a controller that belongs to no room: only a restart ends it.
    template <class Kind>
    Kind& create_outside_rooms();
    // The destruction hook runs now; the calling hook still runs on to its
    // end, and after that this controller receives no hook at all.
    void destroy();
    template <class Kind>
    void destroy_all();
    // Noted now, carried out at the end of the frame.
    void go_to_room(room next);
    void restart();
    // A view's way back: noted now; at the end of the frame the view ends and
    // what it paused goes on (screen_frame::open_view).
    void close_view();
    // Fires the timer hook once, frames (>= 1) frames from now.
    void set_timer(int timer, int frames);
    void play_click();
    // The icon-style animation frame, advanced by the runtime as the
    // controller lives; images take it modulo their frame count.
    int animation_frame() const;

    globals& global_values();
    const globals& global_values() const;
    services& platform();
    save_unit open_save_file();

private:
    friend class screen_frame;
    screen_frame* frame_ = nullptr;
    std::string_view kind_;
    bool alive_ = true;
    bool room_bound_ = true;
    int timers_[2] = {0, 0};  // frames still to run; 0 is idle
    int frames_to_arming_ = 0;
    long frames_lived_ = 0;
    long serial_ = 0;  // counts creations: a new screen has a new one
    focus_roles focus_;
};

}  // namespace pelmora

// The templates above are defined beside the frame they forward to.
#include "frame/screen_frame.hpp"
