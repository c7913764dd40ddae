/*
 * Plays the phone's services for runs without a phone: each request the app makes is written to a
 * shared event log as JSON, and the few services that must answer do so from state set beforehand.
 * Dialogs and messages can also be passed on to something that really shows them.
 */
#include "sim/sim_services.hpp"

#include <stdexcept>

#include "frame/date_time.hpp"

namespace pelmora::sim {

// The frame and the name are written first, so a field called "frame" or "event" would replace
// them. The sink is served before the event is moved into the list.
void event_log::add(std::string_view name, json fields) {
    json event = json::object();
    event["frame"] = frame_ ? frame_() : 0;
    event["event"] = name;
    for (auto& [key, value] : fields.items()) event[key] = value;
    if (sink_) sink_(event);
    if (keep_) events_.push_back(std::move(event));
}

const std::vector<json>& event_log::events() const {
    // Throws rather than returning an empty list, so that a check for zero events cannot pass just
    // because nothing was kept.
    if (!keep_) throw std::logic_error("event_log: events are not kept; call keep_events(true)");
    return events_;
}

std::vector<json> event_log::named(std::string_view name) const {
    std::vector<json> found;
    for (const json& e : events())
        if (e["event"] == name) found.push_back(e);
    return found;
}

std::size_t event_log::count(std::string_view name) const {
    std::size_t n = 0;
    for (const json& e : events())
        if (e["event"] == name) ++n;
    return n;
}

int sim_dialog::ask(std::string_view prompt, int default_value) {
    // The id comes from the shown dialog if there is one, so that its answers carry the id the
    // caller was given.
    open_id_ = shown_ ? shown_->ask(prompt, default_value) : next_id_++;
    open_prompt_ = prompt;
    open_default_ = default_value;
    log_.add("ask", {{"id", open_id_}, {"prompt", prompt}, {"default", default_value}});
    return open_id_;
}

bool sim_dialog::take_answer(dialog_answer& answer) {
    if (shown_) return shown_->take_answer(answer);
    // Answers leave in the order they arrived; with none waiting, the caller's answer is left
    // untouched.
    if (arrived_.empty()) return false;
    answer = arrived_.front();
    arrived_.pop_front();
    return true;
}

bool sim_dialog::answer(int value) {
    if (shown_) return shown_->answer(value);
    // An open id of 0 means that no question is waiting.
    if (open_id_ == 0) return false;
    arrived_.push_back({open_id_, true, value});
    open_id_ = 0;
    open_prompt_.clear();
    return true;
}

bool sim_dialog::cancel() {
    if (shown_) return shown_->cancel();
    if (open_id_ == 0) return false;
    // The false flag tells a cancelled question from one answered with 0.
    arrived_.push_back({open_id_, false, 0});
    open_id_ = 0;
    open_prompt_.clear();
    return true;
}

void sim_messages::show_message(std::string_view text) {
    last_message_ = text;
    log_.add("message", {{"text", text}});
    if (shown_) shown_(text);
}

void sim_messages::debug_log(std::string_view line) { log_.add("log", {{"text", line}}); }

void sim_links::open_link(std::string_view url) { log_.add("open_link", {{"url", url}}); }

void sim_notifications::schedule(double fire_time, std::string_view title,
                                 std::string_view body, std::string_view data) {
    log_.add("notify",
             {{"fire", iso_text(fire_time)}, {"title", title}, {"body", body}, {"data", data}});
}

std::size_t sim_random::pick(std::size_t count) {
    // Keeps count - 1 from wrapping round at 0. An empty list also gives 0, so the caller must
    // check for that before indexing.
    if (count <= 1) return 0;
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine_);
}

void sim_social::request_login(const std::vector<std::string>& permissions) {
    // Only logs: the login status stays as it was until set from outside.
    log_.add("social_login", {{"permissions", permissions}});
}

int sim_social::send_request(std::string_view path, std::string_view method,
                             const post_fields& fields) {
    json object = json::object();
    for (const auto& [name, value] : fields) object[name] = value;
    log_.add("social_post", {{"path", path}, {"method", method}, {"fields", object}});
    const int id = next_request_++;
    // The outcome is fixed when the request is sent; changing posts_succeed_ later affects only
    // later requests.
    outcomes_[id] = posts_succeed_ ? post_outcome::succeeded : post_outcome::failed;
    return id;
}

post_outcome sim_social::post_result(int request_id) {
    const auto found = outcomes_.find(request_id);
    // An unknown id counts as failed, not pending, so that whoever polls for it does not wait for
    // ever.
    return found == outcomes_.end() ? post_outcome::failed : found->second;
}

void sim_adverts::init(const std::vector<std::string>& units) {
    log_.add("ads_init", {{"units", units}});
}

void sim_files::keep_file(std::string_view name, std::string_view contents) {
    kept_name_ = name;
    kept_contents_ = contents;
    log_.add("keep_file", {{"name", name}, {"bytes", contents.size()}});
}

}  // namespace pelmora::sim
