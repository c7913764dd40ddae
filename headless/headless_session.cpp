#include "headless/headless_session.hpp"

#include <iostream>

#include "frame/rooms.hpp"
#include "headless/dump.hpp"

namespace pelmora::sim {

headless_session::headless_session(settings_store& store, const session_settings& settings)
    : platform_(store, settings.seed),
      app_(platform_.platform()),
      pictures_folder_(settings.pictures_folder) {
    platform_.system.set_ios(settings.system == system_kind::ios);
    platform_.clock.set(settings.now);
    platform_.log.keep_events(settings.keep_events);
    platform_.log.set_frame_source([this] { return app_.frame().event_frame(); });
    app_.frame().set_observer(this);
    notes_ = [](const std::string& note) { std::cerr << "pelmora: " << note << '\n'; };
}

headless_session::~headless_session() {
    app_.frame().set_observer(nullptr);
    if (watched_) watched_->set_observer(nullptr);
}

void headless_session::watch_saves(ini_file_store& store) {
    saves_ = std::make_unique<save_notice>(
        platform_.messages, [this](const save_problem& problem, const std::string& cause) {
            platform_.log.add("save_failed",
                              {{"failed", problem.what == save_problem::kind::read ? "read" : "write"},
                               {"reason", cause}});
        });
    saves_->set_repair_report([this](const day_count_repair& repair) {
        platform_.log.add("day_count_repaired",
                          {{"stored", repair.stored ? json(*repair.stored) : json(nullptr)},
                           {"day", repair.written}});
    });
    store.set_observer(saves_.get());
    watched_ = &store;
}

void headless_session::set_output(std::function<void(const json&)> output) {
    output_ = output;
    platform_.log.set_sink(std::move(output));
}

void headless_session::launch() { app_.launch(); }

void headless_session::run_frames(long long count) {
    for (long long i = 0; i < count; ++i) {
        app_.run_frame();
        platform_.clock.advance_frame();
    }
}

void headless_session::room_entered(room entered) {
    platform_.log.add("room", {{"room", room_name(entered)}});
}

void headless_session::restarted() { platform_.log.add("restart"); }

json headless_session::dump() {
    json dumped = dump_json(app_.frame(), app_.values());
    const focus_model& now = focus();
    const std::string_view label = now.focused_label();
    dumped["focus"] = label.empty() ? json(nullptr) : json(label);
    dumped["buttons"] = focus_json(now);
    return dumped;
}

// Focus is worked out when a key or a dump asks for it rather than after every
// frame, which keeps frames as cheap as before; a new screen has a new serial,
// so the model still sees every change of screen.
const focus_model& headless_session::focus() {
    focus_.frame_drawn(app_.frame().focus_now());
    const sim_dialog& dialog = platform_.dialog;
    if (dialog.question_open())
        focus_.overlay_shown(dialog.open_id(), {"OK", "Cancel"}, 0, 1);
    else
        focus_.overlay_gone();
    return focus_;
}

void headless_session::key(focus_key k) {
    // Escape leaves the history view as its Back does; a question open over
    // it answers its own Escape.
    if (k == focus_key::escape && app_.history_open() && !platform_.dialog.question_open()) {
        app_.back();
        return;
    }
    focus();
    const focus_step step = focus_.key(k);
    if (step.what != focus_step::kind::nothing) keyboard_used_ = true;
    if (step.what == focus_step::kind::press) app_.press(step.x, step.y);
    if (step.what == focus_step::kind::overlay_button) {
        // OK takes the answer the question offers; Cancel cancels it.
        if (step.button == 0)
            platform_.dialog.answer(platform_.dialog.open_default());
        else
            platform_.dialog.cancel();
    }
}

screen_overlays headless_session::overlays() {
    screen_overlays shown;
    if (keyboard_used_ && !focus().overlay_open()) {
        if (const auto at = focus_.focused()) shown.focused = focus_.screen().buttons[*at].op;
    }
    shown.banner = platform_.ads.banner_added();
    if (platform_.dialog.question_open()) {
        shown.question = platform_.dialog.open_prompt();
        shown.question_default = platform_.dialog.open_default();
    }
    if (!platform_.messages.last_message().empty())
        shown.message = platform_.messages.last_message();
    return shown;
}

struct headless_session::action_runner {
    headless_session& session;
    const script_command& command;

    void note(const std::string& text) const {
        session.notes_("script line " + std::to_string(command.line) + " '" + command.text +
                       "': " + text);
    }

    void operator()(const sim::run_frames& a) const { session.run_frames(a.count); }
    void operator()(const press_at& a) const {
        session.keyboard_used_ = false;
        session.app_.press(a.x, a.y);
    }
    void operator()(const press_key& a) const { session.key(a.key); }
    void operator()(const answer_question& a) const {
        if (!session.platform_.dialog.answer(a.value)) note("no question is open; nothing done");
    }
    void operator()(const cancel_question&) const {
        if (!session.platform_.dialog.cancel()) note("no question is open; nothing done");
    }
    void operator()(const set_clock& a) const { session.platform_.clock.set(a.date_time); }
    void operator()(const set_social_status& a) const {
        session.platform_.social.set_status(a.status);
    }
    void operator()(const set_post_result& a) const {
        session.platform_.social.set_posts_succeed(a.succeed);
    }
    void operator()(const set_ad_status& a) const { session.platform_.ads.set_status(a.status); }
    void operator()(const press_app_bar& a) const {
        if (session.app_.history_open()) note("the history view is open already; nothing done");
        session.app_.press_app_bar(a.action);
    }
    void operator()(const dump_state&) const {
        const json dumped = session.dump();
        if (session.output_) session.output_(dumped);
    }
    void operator()(const take_screenshot& a) const {
        if (!session.recorder_) {
            note("this build cannot draw a frame, so no screenshot is written to " + a.file);
            return;
        }
        std::string error;
        // An absolute name stands as it is.
        const std::filesystem::path file = session.pictures_folder_ / a.file;
        if (!session.recorder_->write_png(session.last_frame(), session.overlays(), file, error))
            note("the screenshot " + a.file + " could not be written: " + error);
    }
};

void headless_session::run(const script_command& command) {
    std::visit(action_runner{*this, command}, command.action);
}

void headless_session::run(const std::vector<script_command>& commands) {
    for (const script_command& command : commands) run(command);
}

}  // namespace pelmora::sim
