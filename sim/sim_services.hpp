#pragma once

// The simulated platform: every service of frame/services.hpp, answering as a
// script or a test tells it and recording what the app asked of it as events.
// Nothing here waits on real time.

#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "frame/services.hpp"

namespace pelmora::sim {

using json = nlohmann::ordered_json;

// What the app did, in order. Each event is {"frame":N,"event":NAME,...}.
// Events go to the sink as they happen and are kept for tests to look back
// at, unless the log is told not to keep them: a headless run streams them
// only, since a million presses would otherwise hold every event to the end.
class event_log {
public:
    // Stamps events with the frame they happen in.
    void set_frame_source(std::function<long()> frame) { frame_ = std::move(frame); }
    // Called for each event as it is recorded (the runner prints it).
    void set_sink(std::function<void(const json&)> sink) { sink_ = std::move(sink); }
    void keep_events(bool keep) {
        keep_ = keep;
        if (!keep) events_.clear();
    }

    void add(std::string_view name, json fields = json::object());

    // The kept events; a log that does not keep them throws rather than
    // answer "none" to a test that forgot to ask for them.
    const std::vector<json>& events() const;
    std::vector<json> named(std::string_view name) const;
    std::size_t count(std::string_view name) const;
    void clear() { events_.clear(); }
    // How many events the log holds now: none when it does not keep them.
    std::size_t held() const { return events_.size(); }

private:
    std::function<long()> frame_;
    std::function<void(const json&)> sink_;
    bool keep_ = true;
    std::vector<json> events_;
};

class sim_sound : public sound_player {
public:
    explicit sim_sound(event_log& log) : log_(log) {}
    void play_click() override { log_.add("click"); }

private:
    event_log& log_;
};

// A clock that goes on by 1/30 s a frame the app runs. It counts frames from
// the last time it was set, so long runs do not drift by rounding.
class sim_clock : public clock_source {
public:
    static constexpr double frames_per_second = 30;

    // The frames run so far, which the clock follows; without it the clock
    // stands still.
    void follow_frames(std::function<long long()> frames) {
        frames_ = std::move(frames);
        set(start_);
    }
    double now() override {
        return start_ + static_cast<double>(frames_run() - at_set_) / (frames_per_second * 86400.0);
    }
    void set(double date_time) {
        start_ = date_time;
        at_set_ = frames_run();
    }

private:
    long long frames_run() const { return frames_ ? frames_() : 0; }

    std::function<long long()> frames_;
    double start_ = 0;
    long long at_set_ = 0;
};

// The question as a shell shows it, where one shows it (the headless runner,
// among the app's overlays); the simulated dialog then asks and answers
// through it. Without one, the dialog keeps the question itself.
class question_shown {
public:
    virtual ~question_shown() = default;
    virtual int ask(std::string_view prompt, int default_value) = 0;
    virtual bool take_answer(dialog_answer& answer) = 0;
    // The open question answered or cancelled; false when none is open.
    virtual bool answer(int value) = 0;
    virtual bool cancel() = 0;
    virtual bool open() const = 0;
};

class sim_dialog : public question_dialog {
public:
    explicit sim_dialog(event_log& log) : log_(log) {}
    int ask(std::string_view prompt, int default_value) override;
    bool take_answer(dialog_answer& answer) override;

    void show_on(question_shown* shown) { shown_ = shown; }

    // The user answers the open question; false when none is open.
    bool answer(int value);
    bool cancel();
    bool question_open() const { return shown_ ? shown_->open() : open_id_ != 0; }
    const std::string& open_prompt() const { return open_prompt_; }
    int open_id() const { return open_id_; }
    int open_default() const { return open_default_; }

private:
    event_log& log_;
    question_shown* shown_ = nullptr;
    int next_id_ = 1;
    int open_id_ = 0;
    std::string open_prompt_;
    int open_default_ = 0;
    std::deque<dialog_answer> arrived_;
};

class sim_messages : public message_box {
public:
    explicit sim_messages(event_log& log) : log_(log) {}
    void show_message(std::string_view text) override;
    void debug_log(std::string_view line) override;
    // Where a shell shows each message, beside telling it as an event.
    void show_on(std::function<void(std::string_view)> shown) { shown_ = std::move(shown); }

    // Empty until a message has been shown.
    const std::string& last_message() const { return last_message_; }

private:
    event_log& log_;
    std::function<void(std::string_view)> shown_;
    std::string last_message_;
};

class sim_links : public link_opener {
public:
    explicit sim_links(event_log& log) : log_(log) {}
    void open_link(std::string_view url) override;

private:
    event_log& log_;
};

class sim_power : public power_saving {
public:
    explicit sim_power(event_log& log) : log_(log) {}
    void screen_dim_off() override { log_.add("screen_dim_off"); }

private:
    event_log& log_;
};

class sim_notifications : public notification_scheduler {
public:
    explicit sim_notifications(event_log& log) : log_(log) {}
    void schedule(double fire_time, std::string_view title, std::string_view body,
                  std::string_view data) override;

private:
    event_log& log_;
};

class sim_random : public random_source {
public:
    explicit sim_random(unsigned long long seed) : engine_(seed) {}
    std::size_t pick(std::size_t count) override;
    void reseed(unsigned long long seed) { engine_.seed(seed); }

private:
    std::mt19937_64 engine_;
};

class sim_system : public system_info {
public:
    bool is_ios() const override { return ios_; }
    void set_ios(bool ios) { ios_ = ios; }

private:
    bool ios_ = false;
};

class sim_social : public social_network {
public:
    explicit sim_social(event_log& log) : log_(log) {}
    void init() override { log_.add("social_init"); }
    pelmora::login_status login_status() override { return status_; }
    void request_login(const std::vector<std::string>& permissions) override;
    int send_request(std::string_view path, std::string_view method,
                     const post_fields& fields) override;
    post_outcome post_result(int request_id) override;

    void set_status(pelmora::login_status status) { status_ = status; }
    // How posts sent from now on end.
    void set_posts_succeed(bool succeed) { posts_succeed_ = succeed; }

private:
    event_log& log_;
    pelmora::login_status status_ = pelmora::login_status::idle;
    bool posts_succeed_ = true;
    std::map<int, post_outcome> outcomes_;
    int next_request_ = 1;
};

class sim_adverts : public adverts {
public:
    explicit sim_adverts(event_log& log) : log_(log) {}
    void init(const std::vector<std::string>& units) override;
    void add_banner() override {
        banner_ = true;
        log_.add("ad_banner");
        if (shown_) shown_->add_banner();
    }
    void load_interstitial() override { log_.add("ad_load"); }
    pelmora::interstitial_status interstitial_status() override { return status_; }
    void show_interstitial() override {
        log_.add("ad_show");
        if (shown_) shown_->show_interstitial();
    }
    // Where a shell shows the banner and the interstitial, beside telling
    // them as events; the status stays as the script or test sets it.
    void show_on(adverts* shown) { shown_ = shown; }

    // Loading and showing leave the status as the script or test set it.
    void set_status(pelmora::interstitial_status status) { status_ = status; }
    bool banner_added() const { return banner_; }

private:
    event_log& log_;
    pelmora::interstitial_status status_ = pelmora::interstitial_status::idle;
    adverts* shown_ = nullptr;
    bool banner_ = false;
};

// Files handed to the user are told as events and kept here for tests; a
// backup to restore is asked for and nothing is chosen.
class sim_files : public file_exchange {
public:
    explicit sim_files(event_log& log) : log_(log) {}
    void keep_file(std::string_view name, std::string_view contents) override;
    void choose_backup() override { log_.add("choose_backup"); }

    // The last file kept: its name and its bytes; empty before any.
    const std::string& kept_name() const { return kept_name_; }
    const std::string& kept_contents() const { return kept_contents_; }

private:
    event_log& log_;
    std::string kept_name_;
    std::string kept_contents_;
};

// All simulated services over one event log, with the store given from
// outside (the real save file in a data folder, or a test's own).
struct sim_platform {
    explicit sim_platform(settings_store& store, unsigned long long seed = 0)
        : random(seed),
          services_{sound, clock, dialog, messages, links, power, notifications,
                    random, system, social, ads, store, files} {}
    sim_platform(const sim_platform&) = delete;
    sim_platform& operator=(const sim_platform&) = delete;

    services& platform() { return services_; }

    event_log log;
    sim_sound sound{log};
    sim_clock clock;
    sim_dialog dialog{log};
    sim_messages messages{log};
    sim_links links{log};
    sim_power power{log};
    sim_notifications notifications{log};
    sim_random random;
    sim_system system;
    sim_social social{log};
    sim_adverts ads{log};
    sim_files files{log};

private:
    services services_;
};

}  // namespace pelmora::sim
