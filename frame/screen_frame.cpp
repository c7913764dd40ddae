#include "frame/screen_frame.hpp"

#include <algorithm>

namespace pelmora {

namespace {
// The runtime turns an animated image one frame every three frames.
constexpr long frames_per_animation_step = 3;
}  // namespace

// --- controller operations -------------------------------------------------

void controller::destroy() { frame_->destroy(*this); }
void controller::go_to_room(room next) { frame_->go_to_room(next); }
void controller::restart() { frame_->restart(); }
void controller::close_view() { frame_->close_view(); }

void controller::set_timer(int timer, int frames) {
    if (timer < 0 || timer > 1) return;
    timers_[timer] = std::max(frames, 1);
}

void controller::play_click() { frame_->platform().sound.play_click(); }

int controller::animation_frame() const {
    return static_cast<int>(frames_lived_ / frames_per_animation_step);
}

save_unit controller::open_save_file() { return save_unit(frame_->platform().store); }

// --- the frame ----------------------------------------------------------------

screen_frame::screen_frame(globals& values, services& platform)
    : values_(values), platform_(platform) {}

screen_frame::~screen_frame() = default;

void screen_frame::set_room_opener(room r, opener open) {
    openers_[static_cast<std::size_t>(r)] = std::move(open);
}

void screen_frame::set_launch_hook(opener hook) { launch_hook_ = std::move(hook); }

void screen_frame::adopt_and_create(std::unique_ptr<controller> c, std::string_view kind,
                                    tap_arming arming, const focus_roles& focus,
                                    bool room_bound) {
    c->frame_ = this;
    c->serial_ = ++created_;
    c->focus_ = focus;
    c->kind_ = kind;
    c->room_bound_ = room_bound;
    c->frames_to_arming_ = arming == tap_arming::waits ? arming_frames : 0;
    controller& made = *c;
    controllers_.push_back(std::move(c));
    made.on_creation();
}

void screen_frame::destroy(controller& c) {
    if (!c.alive_) return;
    c.alive_ = false;
    ++ended_;
    c.timers_[0] = c.timers_[1] = 0;
    c.on_destruction();
}

void screen_frame::destroy_all(std::string_view kind) {
    // Index loop: a destruction hook may create controllers.
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        controller& c = *controllers_[i];
        if (c.alive_ && c.kind_ == kind) destroy(c);
    }
}

std::vector<std::string_view> screen_frame::live_kinds() const {
    std::vector<std::string_view> kinds;
    for (const auto& c : controllers_)
        if (c->alive_) kinds.push_back(c->kind_);
    return kinds;
}

std::vector<std::string_view> screen_frame::paused_kinds() const {
    std::vector<std::string_view> kinds;
    if (paused_)
        for (const auto& c : paused_->controllers)
            if (c->alive_) kinds.push_back(c->kind_);
    return kinds;
}

std::vector<controller*> screen_frame::live_controllers() const {
    std::vector<controller*> live;
    for (const auto& c : controllers_)
        if (c->alive_) live.push_back(c.get());
    return live;
}

const controller* screen_frame::live_screen(std::vector<open_box>& areas) const {
    const controller* newest = nullptr;
    for (const auto& c : controllers_) {
        if (!c->alive_) continue;
        const std::size_t before = areas.size();
        c->press_areas(areas);
        // The advert controller and the share posters take no presses.
        if (areas.size() > before && (!newest || c->serial_ > newest->serial_)) newest = c.get();
    }
    // A room opened at the end of the last frame has drawn nothing yet: the
    // picture is still the room left, whose bands are gone.
    if (newest && newest->frames_lived_ == 0) return nullptr;
    // Nor has a screen a view paused, until it draws again: the picture is
    // still the view's.
    if (picture_of_view_) return nullptr;
    return newest;
}

screen_focus screen_frame::focus_now() const {
    screen_focus out;
    std::vector<open_box> areas;
    const controller* screen = live_screen(areas);
    if (!screen) return out;
    out.screen = screen->serial_;
    out.roles = screen->focus_;
    out.buttons = focus_buttons(canvas_.ops(), areas, out.roles.text_buttons);
    return out;
}

std::vector<open_box> screen_frame::press_areas_now() const {
    std::vector<open_box> areas;
    live_screen(areas);
    return areas;
}

std::vector<text_alternative> screen_frame::alternatives_now() const {
    std::vector<open_box> areas;
    std::vector<text_alternative> out;
    if (const controller* screen = live_screen(areas)) screen->describe(out);
    return out;
}

long screen_frame::live_screen_serial() const {
    std::vector<open_box> areas;
    const controller* screen = live_screen(areas);
    return screen ? screen->serial_ : 0;
}

screen_facts screen_frame::facts_now() const {
    // Only a screen that counts something tells anything; asking each live
    // controller costs no more than a call, every frame.
    for (const auto& c : controllers_) {
        if (!c->alive_) continue;
        screen_facts facts;
        c->tell(facts);
        if (!facts.countdown && !facts.repetitions) continue;
        facts.screen = c->serial_;
        return facts;
    }
    return {};
}

void screen_frame::open_room(room r) {
    room_ = r;
    if (observer_) observer_->room_entered(r);
    if (const opener& open = openers_[static_cast<std::size_t>(r)]) open(*this);
}

void screen_frame::launch() {
    open_room(room::room_start);
    if (launch_hook_) launch_hook_(*this);
}

void screen_frame::queue_press(double x, double y) { presses_.emplace_back(x, y); }

void screen_frame::hand_out_answers() {
    // An answer is for a paused screen: it waits until the view closes.
    if (paused_) return;
    dialog_answer answer;
    while (platform_.dialog.take_answer(answer)) {
        const std::size_t live_now = controllers_.size();
        for (std::size_t i = 0; i < live_now; ++i) {
            controller& c = *controllers_[i];
            if (c.alive_) c.on_answer(answer);
        }
    }
}

void screen_frame::run_frame() {
    in_frame_ = true;

    // An answer that has arrived is handed out here, where no hook runs.
    hand_out_answers();

    // 1. Timers, and the count to arming, which runs as a timer does. A
    // controller created during this step starts counting in the next frame,
    // so "15 frames" always means 15 whole frames, and a screen armed in this
    // step acts on this frame's presses.
    {
        const std::size_t live_now = controllers_.size();
        for (std::size_t i = 0; i < live_now; ++i) {
            controller& c = *controllers_[i];
            if (c.alive_ && c.frames_to_arming_ > 0) --c.frames_to_arming_;
            for (int t = 0; t < 2 && c.alive_; ++t) {
                if (c.timers_[t] == 0) continue;
                if (--c.timers_[t] == 0) c.on_timer(t);
            }
        }
    }

    // 2. Presses. A controller created while a press is handed out does not
    // receive that press: one press, one click.
    {
        std::vector<std::pair<double, double>> presses;
        presses.swap(presses_);
        for (const auto& [x, y] : presses) {
            const std::size_t live_now = controllers_.size();
            for (std::size_t i = 0; i < live_now; ++i) {
                controller& c = *controllers_[i];
                if (c.alive_) c.on_press(x, y);
            }
        }
    }

    // 3. Per-frame hooks, then 4. draw hooks, of every live controller,
    // including one created earlier in this frame so that a new screen is
    // drawn in the frame it appears.
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        controller& c = *controllers_[i];
        if (c.alive_) c.on_step();
    }
    canvas_.begin_frame();
    picture_of_view_ = false;
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        controller& c = *controllers_[i];
        if (!c.alive_) continue;
        c.on_draw(canvas_);
        ++c.frames_lived_;
    }

    // 5. End of frame.
    end_of_frame();
    sweep();
    in_frame_ = false;
    ++frames_run_;
}

void screen_frame::end_of_frame() {
    if (restart_pending_) {
        restart_app();
        return;
    }
    if (pending_room_) {
        const room next = *pending_room_;
        pending_room_.reset();
        for (std::size_t i = 0; i < controllers_.size(); ++i) {
            controller& c = *controllers_[i];
            if (c.room_bound_) destroy(c);
        }
        sweep();
        open_room(next);
    }
    if (close_view_pending_) close_open_view();
    if (pending_view_) open_pending_view();
}

void screen_frame::restart_app() {
    restart_pending_ = false;
    pending_room_.reset();
    pending_view_.reset();
    close_view_pending_ = false;
    // What a view paused ends with the rest.
    if (paused_) {
        for (std::size_t i = 0; i < paused_->controllers.size(); ++i)
            destroy(*paused_->controllers[i]);
        paused_.reset();
    }
    for (std::size_t i = 0; i < controllers_.size(); ++i) destroy(*controllers_[i]);
    sweep();
    // As at launch: no value survives a restart.
    values_ = globals{};
    canvas_.reset_style();
    if (observer_) observer_->restarted();
    launch();
}

void screen_frame::restart_now() {
    if (in_frame_) {
        restart();
        return;
    }
    presses_.clear();
    restart_app();
}

void screen_frame::open_view(room view) {
    if (!paused_) pending_view_ = view;
}

void screen_frame::close_view() {
    if (paused_) close_view_pending_ = true;
}

void screen_frame::open_pending_view() {
    const room view = *pending_view_;
    pending_view_.reset();
    if (paused_) return;
    sweep();
    paused_ = paused_room{room_, std::move(controllers_), canvas_.current_style()};
    controllers_.clear();
    canvas_.reset_style();
    open_room(view);
}

void screen_frame::close_open_view() {
    close_view_pending_ = false;
    if (!paused_) return;
    for (std::size_t i = 0; i < controllers_.size(); ++i) destroy(*controllers_[i]);
    sweep();
    controllers_ = std::move(paused_->controllers);
    canvas_.set_style(paused_->style);
    const room back = paused_->live;
    paused_.reset();
    room_ = back;
    picture_of_view_ = true;
    if (observer_) observer_->room_entered(back);
}

void screen_frame::sweep() {
    if (ended_ == 0) return;
    ended_ = 0;
    std::erase_if(controllers_, [](const std::unique_ptr<controller>& c) { return !c->alive_; });
}

}  // namespace pelmora
