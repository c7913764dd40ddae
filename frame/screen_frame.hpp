#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "frame/canvas.hpp"
#include "frame/controller.hpp"
#include "frame/globals.hpp"
#include "frame/rooms.hpp"
#include "frame/services.hpp"

namespace pelmora {

// Told of what the frame does beyond the screens' own services, for the
// headless runner's events.
class frame_observer {
public:
    virtual ~frame_observer() = default;
    virtual void room_entered(room entered) = 0;
    virtual void restarted() = 0;
};

// The rooms, the live controllers and the one frame loop.
class screen_frame {
public:
    using opener = std::function<void(screen_frame&)>;

    screen_frame(globals& values, services& platform);
    ~screen_frame();
    screen_frame(const screen_frame&) = delete;
    screen_frame& operator=(const screen_frame&) = delete;

    // What opens a room: creates its first controller.
    void set_room_opener(room r, opener open);
    // Runs at launch and after every restart, after the first room opens;
    // it creates what lives outside every room.
    void set_launch_hook(opener hook);
    void set_observer(frame_observer* observer) { observer_ = observer; }

    // Opens the first room, as at launch. Call once before the first frame.
    void launch();

    // Handed out in the press step of the next frame.
    void queue_press(double x, double y);
    void run_frame();

    template <class Kind>
    Kind& create();
    // A controller that belongs to no room: only a restart ends it.
    template <class Kind>
    Kind& create_outside_rooms();
    void destroy(controller& c);
    void destroy_all(std::string_view kind);
    void go_to_room(room next) { pending_room_ = next; }
    void restart() { restart_pending_ = true; }
    // Between frames, where no hook runs: ends every controller and starts
    // the app again as at launch at once, dropping the presses not yet
    // handed out (they were meant for what is ending). Inside a frame it is
    // restart().
    void restart_now();

    // A view opens over the live room without ending anything in it: every
    // live controller is paused (no hook of it runs, its timers stand still,
    // no dialog answer is handed out) until the view closes, and then goes
    // on as if no frame had passed, with the font, alignment and colour that
    // were in force. Both are noted now and carried out at the end of the
    // frame, like a room change; opening a view while one is open, or
    // closing none, does nothing. The view's room opener creates its screen.
    void open_view(room view);
    void close_view();
    bool view_open() const { return paused_.has_value(); }
    // The kinds waiting under the view, in the order they lived.
    std::vector<std::string_view> paused_kinds() const;

    room current_room() const { return room_; }
    // The frame being run, or between frames the number of frames run.
    long frame_number() const { return frames_run_ + (in_frame_ ? 1 : 0); }
    // What an event happening now belongs to: the frame in progress, or the
    // next one between frames (launch happens as part of the first frame).
    long event_frame() const { return frames_run_ + 1; }
    long frames_run() const { return frames_run_; }
    // How many controllers have been created: it moves with every new screen.
    long controllers_created() const { return created_; }
    std::vector<std::string_view> live_kinds() const;
    std::vector<controller*> live_controllers() const;
    const draw_list& last_frame() const { return canvas_.ops(); }
    // The last frame's buttons as keyboard focus sees them, with the roles
    // and the serial of the newest live screen that takes presses; none
    // (screen 0) while that screen has not drawn a frame yet.
    screen_focus focus_now() const;
    // Every band and box the live controllers' press hooks test now.
    std::vector<open_box> press_areas_now() const;
    // What the live screen says in place of some of its texts (controller::describe).
    std::vector<text_alternative> alternatives_now() const;
    // The live screen's serial, as keyboard focus counts screens; 0 while a
    // screen has drawn nothing yet.
    long live_screen_serial() const;
    // What the live screen tells of itself now (frame/screen_facts.hpp),
    // with its serial; nothing while no live screen tells anything.
    screen_facts facts_now() const;

    globals& global_values() { return values_; }
    services& platform() { return platform_; }

private:
    template <class Kind>
    Kind& make(bool room_bound);
    void adopt_and_create(std::unique_ptr<controller> c, std::string_view kind,
                          tap_arming arming, const focus_roles& focus, bool room_bound);
    // The newest live screen that takes presses, with every area the live
    // controllers' press hooks test added to areas; none while it has not
    // drawn a frame yet.
    const controller* live_screen(std::vector<open_box>& areas) const;
    void open_room(room r);
    void end_of_frame();
    void restart_app();
    void open_pending_view();
    void close_open_view();
    void hand_out_answers();
    void sweep();

    globals& values_;
    services& platform_;
    std::array<opener, room_count> openers_{};
    opener launch_hook_;
    frame_observer* observer_ = nullptr;
    std::vector<std::unique_ptr<controller>> controllers_;
    std::vector<std::pair<double, double>> presses_;
    canvas canvas_;
    room room_ = room::room_start;
    std::optional<room> pending_room_;
    bool restart_pending_ = false;
    // What waits under an open view.
    struct paused_room {
        room live;
        std::vector<std::unique_ptr<controller>> controllers;
        canvas::style style;
    };
    std::optional<paused_room> paused_;
    std::optional<room> pending_view_;
    bool close_view_pending_ = false;
    bool picture_of_view_ = false;  // a view closed after the last frame drew it
    bool in_frame_ = false;
    // Controllers ended since the last sweep.
    std::size_t ended_ = 0;
    long frames_run_ = 0;
    long created_ = 0;
};

template <class Kind>
Kind& screen_frame::make(bool room_bound) {
    auto owned = std::make_unique<Kind>();
    Kind& made = *owned;
    adopt_and_create(std::move(owned), Kind::kind_name, Kind::arming, Kind::focus, room_bound);
    return made;
}

template <class Kind>
Kind& screen_frame::create() {
    return make<Kind>(true);
}

template <class Kind>
Kind& screen_frame::create_outside_rooms() {
    return make<Kind>(false);
}

// Inline: every hook of every screen reaches its values through these.
inline globals& controller::global_values() { return frame_->global_values(); }
inline const globals& controller::global_values() const { return frame_->global_values(); }
inline services& controller::platform() { return frame_->platform(); }

template <class Kind>
Kind& controller::create() {
    return frame_->create<Kind>();
}

template <class Kind>
Kind& controller::create_outside_rooms() {
    return frame_->create_outside_rooms<Kind>();
}

template <class Kind>
void controller::destroy_all() {
    frame_->destroy_all(Kind::kind_name);
}

}  // namespace pelmora
