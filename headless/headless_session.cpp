/*
 * Runs the app on a simulated platform, driven by script commands. The constructor ties the
 * platform's dialogs and messages to the overlays, and its clock and log to the frame's own count.
 * Each command is then dispatched by its type to the session or to a simulated service; events go
 * through the log, while dumps go straight to the output. run_headless installs the save watcher
 * and the output before it calls launch, so both are in place when the first screen starts.
 */
#include "headless/headless_session.hpp"

#include <iostream>

#include "app/app_state_json.hpp"
#include "frame/rooms.hpp"
#include "headless/dump.hpp"

namespace pelmora::sim {

// Lets the platform's dialog ask its questions through the overlays by passing each call straight
// on. It holds only a reference, so the overlays must outlive it.
struct headless_session::overlay_question final : question_shown {
    explicit overlay_question(pelmora::overlays& shown) : shown(shown) {}
    int ask(std::string_view prompt, int default_value) override {
        return shown.ask(prompt, default_value);
    }
    bool take_answer(dialog_answer& answer) override { return shown.take_answer(answer); }
    bool answer(int value) override { return shown.answer_question(value); }
    bool cancel() override { return shown.cancel_question(); }
    bool open() const override { return shown.question_open(); }

    pelmora::overlays& shown;
};

headless_session::headless_session(settings_store& store, const session_settings& settings)
    : platform_(store, settings.seed),
      question_(std::make_unique<overlay_question>(shown_)),
      session_(platform_.platform(), shown_),
      pictures_folder_(settings.pictures_folder) {
    platform_.dialog.show_on(question_.get());
    // The callbacks here capture this, so the session must stay at one address for as long as they
    // can be called.
    platform_.messages.show_on([this](std::string_view text) { shown_.show_message(text); });
    platform_.ads.show_on(&house_);
    shown_.set_link_opener([this](std::string_view url) { platform_.links.open_link(url); });
    platform_.system.set_ios(settings.system == system_kind::ios);
    // The clock gets a way to ask for the frame count, not a number, since the count grows as the
    // script runs.
    platform_.clock.follow_frames([this] { return static_cast<long long>(session_.frame().frames_run()); });
    platform_.clock.set(settings.now);
    platform_.log.keep_events(settings.keep_events);
    platform_.log.set_frame_source([this] { return session_.frame().event_frame(); });
    session_.frame().set_observer(this);
    // Notes go to standard error, so a run that prints its events on standard output keeps them as
    // plain JSON Lines.
    notes_ = [](const std::string& note) { std::cerr << "pelmora: " << note << '\n'; };
}

// The frame was given a pointer to this object and the store one to saves_, so both are detached
// before these go. The store belongs to the caller and must still exist here; the test on watched_
// covers a session that never called watch_saves.
headless_session::~headless_session() {
    session_.frame().set_observer(nullptr);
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
    // Copied before it is moved from, so that the log's events and the dumps reach the same
    // function.
    output_ = output;
    platform_.log.set_sink(std::move(output));
}

void headless_session::launch() { session_.launch(); }

// Of what the step hands out, only what a screen reader was last told is
// kept, for the dump; the events are the platform's own.
void headless_session::run_frames(long long count) {
    const step_outputs out = session_.run_frames(count);
    // A step that announces nothing leaves told_ alone, so a dump shows the last announcement
    // kept, however many frames ago it came.
    if (out.announcement) told_ = *out.announcement;
}

void headless_session::room_entered(room entered) {
    platform_.log.add("room", {{"room", room_name(entered)}});
}

void headless_session::restarted() { platform_.log.add("restart"); }

json headless_session::dump() {
    json dumped = dump_json(session_.frame(), session_.values());
    const focus_model& now = focus();
    const std::string_view label = now.focused_label();
    dumped["focus"] = label.empty() ? json(nullptr) : json(label);
    dumped["buttons"] = focus_json(now);
    dumped["overlays"] = json::parse(overlays_json_text(shown_));
    dumped["reading"] = json::parse(description_json_text(session_.description()));
    dumped["told"] = told_;
    return dumped;
}

screen_overlays headless_session::overlays() {
    screen_overlays shown;
    shown.shown = &shown_;
    const focus_model& now = focus();
    // The focused index has two meanings: with an overlay open it counts the overlay's controls,
    // otherwise the screen's buttons, where it is exchanged for the button's op. Index 2 gives
    // focused_control 2 in the first case and buttons[2].op in the second. With no ring shown,
    // neither is set.
    if (session_.ring_shown()) {
        if (const auto at = now.focused()) {
            if (now.overlay_open()) shown.focused_control = *at;
            else shown.focused = now.screen().buttons[*at].op;
        }
    }
    return shown;
}

// One call per kind of command, picked by std::visit, which does not compile if a kind has no
// match here. A question command with no question open, or a screenshot that fails, leaves a note
// and the script goes on.
struct headless_session::action_runner {
    headless_session& session;
    const script_command& command;

    void note(const std::string& text) const {
        session.notes_("script line " + std::to_string(command.line) + " '" + command.text +
                       "': " + text);
    }

    // The type is written with sim:: because the plain name would find the session's member
    // function run_frames first.
    void operator()(const sim::run_frames& a) const { session.run_frames(a.count); }
    void operator()(const press_at& a) const { session.session_.press(a.x, a.y); }
    void operator()(const press_key& a) const { session.key(a.key); }
    void operator()(const answer_question& a) const {
        if (!session.session_.answer_question(a.value)) note("no question is open; nothing done");
    }
    void operator()(const cancel_question&) const {
        if (!session.session_.cancel_question()) note("no question is open; nothing done");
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
        if (session.session_.history_open())
            note("the history view is open already; nothing done");
        session.session_.press_app_bar(a.action);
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

// Commands run strictly in order. One that leaves a note does not stop the next, but an exception
// ends the batch.
void headless_session::run(const std::vector<script_command>& commands) {
    for (const script_command& command : commands) run(command);
}

}  // namespace pelmora::sim
