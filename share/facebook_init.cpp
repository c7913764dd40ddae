#include "share/facebook_init.hpp"

#include <string_view>

#include "frame/build_settings.hpp"
#include "frame/canvas.hpp"
#include "frame/catalogue.hpp"

namespace pelmora {

namespace {

constexpr int status_timer = 0;
constexpr int poll_interval = 30;

constexpr std::string_view publish_permission = "publish_stream";
constexpr std::string_view status_log_prefix = "facebook status: ";

constexpr std::string_view feed_path = "me/feed";
constexpr std::string_view post_method = "POST";
constexpr std::string_view post_name = "Pelmora";
constexpr std::string_view post_caption = "Dravenholt";
constexpr std::string_view post_description =
    "Download our Pelmora Mobile App and Get Pelmora Fast!";

constexpr std::string_view posted_message = "Your Record Have Been Posted To Facebook!";
constexpr std::string_view not_posted_message = "Your Record Could Not Be Posted To Facebook.";

// Shows how a post ended; false while the network has not answered yet.
bool tell_outcome(services& platform, int request_id) {
    switch (platform.social.post_result(request_id)) {
    case post_outcome::pending: return false;
    case post_outcome::succeeded: platform.messages.show_message(translated(posted_message)); break;
    case post_outcome::failed: platform.messages.show_message(translated(not_posted_message)); break;
    }
    return true;
}

// "I have done a total of <total> reps of abs workout in <days> training days."
std::string record_sentence(const globals& values) {
    std::string text = "I have done a total of ";
    text += whole_number_text(values.total);
    text += " reps of abs workout in ";
    text += whole_number_text(values.daysfollowed);
    text += " training days.";
    return text;
}

}  // namespace

void share_poster::on_creation() {
    platform().social.init();
    global_values().AskedForLogin = 0;
    permissions_.assign(1, std::string(publish_permission));
    set_timer(status_timer, 1);
}

void share_poster::on_timer(int timer) {
    if (timer != status_timer) return;
    if (has_posted())
        poll_outcome();
    else
        poll_status();
}

void share_poster::on_destruction() {
    // Swapped with an empty list so that its storage goes with it.
    std::vector<std::string>().swap(permissions_);
    // The post is out: the user still learns how it ended.
    if (has_posted() && !outcome_told_) create_outside_rooms<post_outcome_notice>().watch(request_id_);
}

void share_poster::poll_status() {
    social_network& social = platform().social;
    const login_status status = social.login_status();

    std::string line(status_log_prefix);
    line += status_text(status);
    platform().messages.debug_log(line);

    int& asked_for_login = global_values().AskedForLogin;
    switch (status) {
        case login_status::authorised: post(); return;
        case login_status::denied:
            // The user has said no to the login this poster's share asked for.
            if (asked_for_login != 0) {
                destroy();
                return;
            }
            [[fallthrough]];
        case login_status::idle:
        case login_status::failed:
            social.request_login(permissions_);
            asked_for_login = 1;
            break;
        case login_status::opening: break;
    }
    set_timer(status_timer, poll_interval);
}

void share_poster::post() {
    const globals& values = global_values();
    {
        // Built afresh for this post and released as soon as it is sent.
        const post_fields fields = {
            {"message", message(values)},
            {"picture", std::string(build_settings::share_picture_link)},
            {"link", std::string(build_settings::share_store_link)},
            {"name", std::string(post_name)},
            {"caption", std::string(post_caption)},
            {"description", std::string(post_description)},
        };
        request_id_ = platform().social.send_request(feed_path, post_method, fields);
    }
    // The outcome comes later; the same timer now waits for it.
    set_timer(status_timer, poll_interval);
}

void share_poster::poll_outcome() {
    if (!tell_outcome(platform(), request_id_)) {
        set_timer(status_timer, poll_interval);
        return;
    }
    outcome_told_ = true;
    destroy();
}

void post_outcome_notice::watch(int request_id) {
    request_id_ = request_id;
    set_timer(status_timer, 1);
}

void post_outcome_notice::on_timer(int timer) {
    if (timer != status_timer) return;
    if (tell_outcome(platform(), request_id_))
        destroy();
    else
        set_timer(status_timer, poll_interval);
}

std::string Facebook_Init::message(const globals& values) const {
    std::string text = "I have finished level ";
    text += whole_number_text(values.level);
    text += ". ";
    text += record_sentence(values);
    return text;
}

std::string Facebook_Init_record::message(const globals& values) const {
    return record_sentence(values);
}

}  // namespace pelmora
