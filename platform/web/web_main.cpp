// The app in a web page: every service the screens reach, answered by the
// page's script (the modules of platform/web/shell, bundled into the page),
// and the few entry points that script calls. The script owns the frame
// clock: a timer wakes it when frames fall due, one per 1/30 s, it calls
// pelmora_frames with those due since the last, and it receives the draw
// list as JSON whenever it differs from the last one sent, and paints it in
// an animation frame. The rules the page shares with the other shells (the
// design size, the frame pace, the limits) it reads from pelmora_constants.

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "frame/build_settings.hpp"
#include "frame/button_labels.hpp"
#include "frame/date_time.hpp"
#include "frame/design_space.hpp"
#include "frame/draw_list_json.hpp"
#include "frame/focus.hpp"
#include "frame/frame_pace.hpp"
#include "frame/rooms.hpp"
#include "frame/services.hpp"
#include "frame/sounds.hpp"
#include "platform/web/web_file_layer.hpp"
#include "storage/backup.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/store_with_delete_hook.hpp"
#include "training_day/rest_cues.hpp"

namespace pelmora::web {
namespace {

// clang-format off
// A sound of frame/sounds.hpp, by its place there.
EM_JS(void, js_play, (int sound), { pelmoraWeb.play(sound); });
EM_JS(double, js_now, (), { return pelmoraWeb.now(); });
EM_JS(void, js_ask, (int id, const char* prompt, int default_value), {
    pelmoraWeb.ask(id, UTF8ToString(prompt), default_value);
});
EM_JS(void, js_message, (const char* text), { pelmoraWeb.message(UTF8ToString(text)); });
EM_JS(void, js_debug_log, (const char* line), { pelmoraWeb.debugLog(UTF8ToString(line)); });
EM_JS(void, js_open_link, (const char* url), { pelmoraWeb.openLink(UTF8ToString(url)); });
EM_JS(void, js_keep_awake, (), { pelmoraWeb.keepAwake(); });
EM_JS(void, js_schedule, (double fire_time, const char* title, const char* body, const char* data), {
    pelmoraWeb.schedule(fire_time, UTF8ToString(title), UTF8ToString(body), UTF8ToString(data));
});
EM_JS(void, js_cancel_reminders, (), { pelmoraWeb.cancelReminders(); });
EM_JS(double, js_random, (), { return pelmoraWeb.random(); });
EM_JS(int, js_is_ios, (), { return pelmoraWeb.isIos() ? 1 : 0; });
EM_JS(void, js_social_init, (), { pelmoraWeb.social.init(); });
// A malloc'd copy of the login status's text.
EM_JS(char*, js_social_status, (), {
    const text = pelmoraWeb.social.status();
    const bytes = lengthBytesUTF8(text) + 1;
    const copy = _malloc(bytes);
    stringToUTF8(text, copy, bytes);
    return copy;
});
EM_JS(void, js_social_login, (const char* permissions), {
    pelmoraWeb.social.requestLogin(JSON.parse(UTF8ToString(permissions)));
});
EM_JS(int, js_social_post, (const char* path, const char* method, const char* fields), {
    return pelmoraWeb.social.post(UTF8ToString(path), UTF8ToString(method),
                                  JSON.parse(UTF8ToString(fields))) ? 1 : 0;
});
EM_JS(void, js_ads_init, (const char* units), { pelmoraWeb.ads.init(JSON.parse(UTF8ToString(units))); });
EM_JS(void, js_ads_banner, (), { pelmoraWeb.ads.addBanner(); });
EM_JS(void, js_ads_load, (), { pelmoraWeb.ads.loadInterstitial(); });
// A malloc'd copy of the interstitial status's text.
EM_JS(char*, js_ads_status, (), {
    const text = pelmoraWeb.ads.status();
    const bytes = lengthBytesUTF8(text) + 1;
    const copy = _malloc(bytes);
    stringToUTF8(text, copy, bytes);
    return copy;
});
EM_JS(void, js_ads_show, (), { pelmoraWeb.ads.showInterstitial(); });
EM_JS(void, js_set_full_version_link, (const char* url), {
    pelmoraWeb.setFullVersionLink(UTF8ToString(url));
});
// The rest's cues ahead, as JSON [[frames on, sound], ...] (a sound by its
// place in frame/sounds.hpp) counted from the last frame of the batch, and
// the set that follows the rest.
EM_JS(void, js_rest_began, (const char* moments, int next_set), {
    pelmoraWeb.restBegan(JSON.parse(UTF8ToString(moments)), next_set);
});
EM_JS(void, js_rest_ended_early, (), { pelmoraWeb.restEndedEarly(); });
// The bytes are copied out of the core's memory at once.
EM_JS(void, js_keep_file, (const char* name, const char* bytes, int length), {
    pelmoraWeb.keepFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, js_choose_backup, (), { pelmoraWeb.chooseBackup(); });
EM_JS(void, js_frame_done, (const char* draw_list, int length, const char* focus, const char* room), {
    pelmoraWeb.frameDone(UTF8ToString(draw_list, length), UTF8ToString(focus), UTF8ToString(room));
});
// clang-format on

// The page names statuses by their text forms; one it has no word for is
// taken as the first, the one every backend starts at.
template <class Status, std::size_t count>
Status status_from_page(char* text, const status_texts<Status, count>& texts) {
    const std::optional<Status> status = status_of(texts, text);
    std::free(text);
    return status.value_or(texts[0].first);
}

std::string json_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        if (out.size() > 1) out += ',';
        append_json_string(out, item);
    }
    return out + "]";
}

class web_sound final : public sound_player {
public:
    void play_click() override { play(sound::sound_click); }
    void play(sound which) { js_play(static_cast<int>(which)); }
};

class web_clock final : public clock_source {
public:
    double now() override { return js_now(); }
};

class web_dialog final : public question_dialog {
public:
    int ask(std::string_view prompt, int default_value) override {
        const int id = next_id_++;
        js_ask(id, std::string(prompt).c_str(), default_value);
        return id;
    }
    bool take_answer(dialog_answer& answer) override {
        if (arrived_.empty()) return false;
        answer = arrived_.front();
        arrived_.pop_front();
        return true;
    }
    void arrive(const dialog_answer& answer) { arrived_.push_back(answer); }

private:
    int next_id_ = 1;
    std::deque<dialog_answer> arrived_;
};

class web_messages final : public message_box {
public:
    void show_message(std::string_view text) override { js_message(std::string(text).c_str()); }
    void debug_log(std::string_view line) override { js_debug_log(std::string(line).c_str()); }
};

class web_links final : public link_opener {
public:
    void open_link(std::string_view url) override { js_open_link(std::string(url).c_str()); }
};

class web_power final : public power_saving {
public:
    void screen_dim_off() override { js_keep_awake(); }
};

class web_notifications final : public notification_scheduler {
public:
    void schedule(double fire_time, std::string_view title, std::string_view body,
                  std::string_view data) override {
        js_schedule(fire_time, std::string(title).c_str(), std::string(body).c_str(),
                    std::string(data).c_str());
    }
};

class web_random final : public random_source {
public:
    std::size_t pick(std::size_t count) override {
        const auto picked = static_cast<std::size_t>(js_random() * static_cast<double>(count));
        return picked < count ? picked : count - 1;
    }
};

class web_system final : public system_info {
public:
    bool is_ios() const override { return js_is_ios() != 0; }
};

// The login is a consent the page asks for; a post is kept in a local
// outbox, so it has ended (well or not) the moment it is sent.
class web_social final : public social_network {
public:
    void init() override { js_social_init(); }
    pelmora::login_status login_status() override {
        return status_from_page(js_social_status(), login_status_texts);
    }
    void request_login(const std::vector<std::string>& permissions) override {
        js_social_login(json_list(permissions).c_str());
    }
    int send_request(std::string_view path, std::string_view method,
                     const post_fields& fields) override {
        std::string object = "{";
        for (const auto& [name, value] : fields) {
            if (object.size() > 1) object += ',';
            append_json_string(object, name);
            object += ':';
            append_json_string(object, value);
        }
        object += '}';
        const int id = next_request_++;
        const bool kept = js_social_post(std::string(path).c_str(), std::string(method).c_str(),
                                         object.c_str()) != 0;
        outcomes_[id] = kept ? post_outcome::succeeded : post_outcome::failed;
        return id;
    }
    post_outcome post_result(int request_id) override {
        const auto found = outcomes_.find(request_id);
        return found == outcomes_.end() ? post_outcome::failed : found->second;
    }

private:
    std::map<int, post_outcome> outcomes_;
    int next_request_ = 1;
};

class web_adverts final : public adverts {
public:
    void init(const std::vector<std::string>& units) override { js_ads_init(json_list(units).c_str()); }
    void add_banner() override { js_ads_banner(); }
    void load_interstitial() override { js_ads_load(); }
    pelmora::interstitial_status interstitial_status() override {
        return status_from_page(js_ads_status(), interstitial_status_texts);
    }
    void show_interstitial() override { js_ads_show(); }
};

// A kept file is downloaded; the backup to restore comes from the page's
// file picker, through pelmora_restore.
class web_files final : public file_exchange {
public:
    void keep_file(std::string_view name, std::string_view contents) override {
        js_keep_file(std::string(name).c_str(), contents.data(), static_cast<int>(contents.size()));
    }
    void choose_backup() override { js_choose_backup(); }
};

// Every localStorage key of the app's starts so: the save file's (one key a
// file) and the page's own values.
constexpr std::string_view storage_key_prefix = "pelmora/";

struct web_platform {
    web_platform()
        : store("/pelmora", make_local_storage_layer(std::string(storage_key_prefix))),
          services_{sound, clock, dialog, messages, links, power, notifications,
                    random, system, social, ads, reset_watch, files} {
        saves.set_repair_report([this](const day_count_repair& repair) {
            messages.debug_log("pelmora: the count of training days was repaired: " +
                               std::to_string(repair.written));
        });
        store.set_observer(&saves);
    }
    web_platform(const web_platform&) = delete;
    web_platform& operator=(const web_platform&) = delete;

    services& platform() { return services_; }

    web_sound sound;
    web_clock clock;
    web_dialog dialog;
    web_messages messages;
    web_links links;
    web_power power;
    web_notifications notifications;
    web_random random;
    web_system system;
    web_social social;
    web_adverts ads;
    web_files files;
    ini_file_store store;
    // The user is told in the page; the console keeps every failure.
    save_notice saves{messages, [this](const save_problem&, const std::string& cause) {
                          messages.debug_log("pelmora: the save file failed: " + cause);
                      }};

private:
    // A reset deletes the save file; the reminders still to come go with it.
    store_with_delete_hook reset_watch{store, [] { js_cancel_reminders(); }};
    services services_;
};

struct running_app {
    web_platform platform;
    app the_app{platform.platform()};
    rest_cue_watch rest_cues;
    focus_model focus;
    // What the page shows now; frames that change none of it send nothing.
    draw_list sent;
    std::string sent_focus, sent_room;
    bool any_sent = false;
};

std::unique_ptr<running_app> running;
std::string reply;

// The sounds at the rates the page has asked for them, by rate and sound.
std::map<int, std::vector<std::vector<std::int16_t>>> rendered_sounds;

const std::vector<std::int16_t>* sound_samples(int id, int rate) {
    if (id < 0 || id >= sound_count) return nullptr;
    auto found = rendered_sounds.find(rate);
    if (found == rendered_sounds.end()) {
        std::vector<std::vector<std::int16_t>> at_rate;
        for (const sound_entry& entry : sound_catalogue())
            at_rate.push_back(render_sound(entry.id, rate));
        found = rendered_sounds.emplace(rate, std::move(at_rate)).first;
    }
    return &found->second[static_cast<std::size_t>(id)];
}

void append_whole(std::string& out, const char* key, long long value) {
    out += ",\"";
    out += key;
    out += "\":";
    out += std::to_string(value);
}

// The statuses by their roles, as the page names them, each with the text
// it answers in.
template <class Status, std::size_t count>
void append_statuses(std::string& out, const char* key, const status_texts<Status, count>& texts,
                     const std::pair<Status, std::string_view> (&roles)[count]) {
    out += ",\"";
    out += key;
    out += "\":{";
    for (const auto& [status, role] : roles) {
        if (status != roles[0].first) out += ',';
        append_json_string(out, role);
        out += ':';
        append_json_string(out, text_of(texts, status));
    }
    out += '}';
}

constexpr std::pair<login_status, std::string_view> login_roles[] = {
    {login_status::idle, "idle"},           {login_status::opening, "opening"},
    {login_status::authorised, "authorised"}, {login_status::failed, "failed"},
    {login_status::denied, "denied"},
};
constexpr std::pair<interstitial_status, std::string_view> interstitial_roles[] = {
    {interstitial_status::idle, "idle"},   {interstitial_status::loading, "loading"},
    {interstitial_status::ready, "ready"}, {interstitial_status::shown, "shown"},
    {interstitial_status::failed, "failed"},
};

std::string constants_json() {
    std::string out = "{\"storage_key_prefix\":";
    append_json_string(out, storage_key_prefix);
    append_whole(out, "design_width", static_cast<long long>(design_width));
    append_whole(out, "design_height", static_cast<long long>(design_height));
    append_whole(out, "frames_per_second", frames_per_second);
    append_whole(out, "catch_up_frames", catch_up_frames);
    append_whole(out, "largest_backup", static_cast<long long>(largest_backup));
    append_whole(out, "unix_epoch_date_time", unix_epoch_date_time);
    append_whole(out, "house_interstitial_load_frames", house_interstitial_load_frames);
    out += ",\"start_room\":";
    append_json_string(out, room_name(room::room_start));
    out += ",\"focus_keys\":[";
    for (const auto& [key, name] : focus_key_names) {
        if (key != focus_key_names[0].first) out += ',';
        append_json_string(out, name);
    }
    out += ']';
    // Each font role's face, for the texts and the labels the draw list names
    // by role; the placeholder a missing picture is drawn as, with the font
    // of its label and of one too long for it.
    out += ",\"fonts\":[";
    for (const font_face& face : font_faces) {
        if (&face != font_faces.data()) out += ',';
        out += "{\"role\":";
        append_json_string(out, face.role);
        out += ",\"size\":" + std::to_string(face.size);
        out += face.bold ? ",\"bold\":true" : ",\"bold\":false";
        out += face.condensed ? ",\"condensed\":true}" : ",\"condensed\":false}";
    }
    out += "],\"placeholder\":{\"width\":" + std::to_string(static_cast<int>(placeholder_width));
    out += ",\"height\":" + std::to_string(static_cast<int>(placeholder_height));
    out += ",\"longest_label\":" + std::to_string(longest_placeholder_label);
    out += ",\"font\":" + std::to_string(placeholder_font);
    out += ",\"long_font\":" + std::to_string(long_placeholder_font) + "}";
    // The sounds by their place, each with its name and its buzz; their
    // samples come from pelmora_sound_samples.
    out += ",\"sounds\":[";
    for (const sound_entry& entry : sound_catalogue()) {
        if (entry.id != sound::sound_click) out += ',';
        out += "{\"name\":";
        append_json_string(out, entry.name);
        out += ",\"buzz\":[";
        for (std::size_t i = 0; i < entry.buzz.size(); ++i)
            out += (i ? "," : "") + std::to_string(entry.buzz[i]);
        out += "]}";
    }
    out += ']';
    append_statuses(out, "login_statuses", login_status_texts, login_roles);
    append_statuses(out, "interstitial_statuses", interstitial_status_texts, interstitial_roles);
    return out + "}";
}

}  // namespace
}  // namespace pelmora::web

using pelmora::web::running;

extern "C" {

// Restores nothing itself: the save file is read from localStorage by the
// first unit that opens it.
EMSCRIPTEN_KEEPALIVE void pelmora_start() {
    if (running) return;
    // The house banner and interstitial advertise the full version.
    pelmora::web::js_set_full_version_link(
        std::string(pelmora::build_settings::full_version_link).c_str());
    running = std::make_unique<pelmora::web::running_app>();
    running->the_app.launch();
}

// Runs count frames (a tab that was hidden catches up in one call) and sends
// the last one's draw list if the page does not paint it already.
EMSCRIPTEN_KEEPALIVE void pelmora_frames(int count) {
    if (!running) return;
    pelmora::screen_frame& frame = running->the_app.frame();
    // Frames run back to back after an absence sound their last cue alone,
    // not a burst of the ones the absence missed.
    pelmora::rest_cue cue = pelmora::rest_cue::none;
    // Of what the batch changed about the rest, the last; a rest that began
    // has its cues counted from the batch's last frame, whose moment the
    // page's clock knows.
    pelmora::rest_news news;
    for (int i = 0; i < count; ++i) {
        running->the_app.run_frame();
        if (const auto now = running->rest_cues.after_frame(frame); now != pelmora::rest_cue::none)
            cue = now;
        if (const pelmora::rest_news& told = running->rest_cues.news();
            told.what != pelmora::rest_news::kind::none) {
            news = told;
            for (pelmora::rest_cue_moment& moment : news.moments) moment.frames_on -= count - 1 - i;
        }
        running->focus.frame_drawn(frame.focus_now());
    }
    if (news.what == pelmora::rest_news::kind::began) {
        std::string moments = "[";
        for (const pelmora::rest_cue_moment& moment : news.moments) {
            if (moments.size() > 1) moments += ",";
            const pelmora::sound cue_sound = moment.cue == pelmora::rest_cue::rest_over
                                                 ? pelmora::sound::sound_rest_over
                                                 : pelmora::sound::sound_last_seconds;
            moments += "[" + std::to_string(moment.frames_on) + "," +
                       std::to_string(static_cast<int>(cue_sound)) + "]";
        }
        moments += "]";
        pelmora::web::js_rest_began(moments.c_str(), running->the_app.values().set);
    } else if (news.what == pelmora::rest_news::kind::ended_early) {
        pelmora::web::js_rest_ended_early();
    }
    if (cue != pelmora::rest_cue::none)
        running->platform.sound.play(cue == pelmora::rest_cue::rest_over
                                         ? pelmora::sound::sound_rest_over
                                         : pelmora::sound::sound_last_seconds);
    const pelmora::draw_list& drawn = frame.last_frame();
    std::string focus = pelmora::focus_json_text(running->focus.screen(), running->focus.focused());
    std::string room(pelmora::room_name(frame.current_room()));
    if (running->any_sent && drawn == running->sent && focus == running->sent_focus &&
        room == running->sent_room)
        return;
    running->sent = drawn;
    running->sent_focus = std::move(focus);
    running->sent_room = std::move(room);
    running->any_sent = true;
    const std::string list = pelmora::draw_list_json_text(drawn);
    pelmora::web::js_frame_done(list.c_str(), static_cast<int>(list.size()),
                                running->sent_focus.c_str(), running->sent_room.c_str());
}

// A key of keyboard focus, by its place in focus_key_names (tab, shift-tab,
// enter, space, escape, up, down, left, right), with the button the page's
// focus is on (-1: none); gives the index of the button focused afterwards,
// or -1. A press it makes is handed out in the next frame. The page's
// dialogs take their own keys.
EMSCRIPTEN_KEEPALIVE int pelmora_key(int key_index, int focused) {
    if (!running) return -1;
    pelmora::focus_model& focus = running->focus;
    if (focused >= 0) focus.focus(static_cast<std::size_t>(focused));
    if (key_index >= 0 && key_index < static_cast<int>(pelmora::focus_key_names.size())) {
        const pelmora::focus_key key =
            pelmora::focus_key_names[static_cast<std::size_t>(key_index)].first;
        // Escape leaves the history view as its Back does.
        if (key == pelmora::focus_key::escape && running->the_app.history_open()) {
            running->the_app.back();
            return -1;
        }
        const pelmora::focus_step step = focus.key(key);
        if (step.what == pelmora::focus_step::kind::press) running->the_app.press(step.x, step.y);
    }
    const auto now = focus.focused();
    return now ? static_cast<int>(*now) : -1;
}

// A button activated as a screen reader or the keyboard does it: a press at
// its centre, in the next frame.
EMSCRIPTEN_KEEPALIVE void pelmora_activate(int index) {
    if (!running || index < 0) return;
    pelmora::focus_model& focus = running->focus;
    const auto& buttons = focus.screen().buttons;
    if (static_cast<std::size_t>(index) >= buttons.size()) return;
    focus.focus(static_cast<std::size_t>(index));
    running->the_app.press(buttons[static_cast<std::size_t>(index)].x,
                           buttons[static_cast<std::size_t>(index)].y);
}

EMSCRIPTEN_KEEPALIVE void pelmora_press(double x, double y) {
    if (running) running->the_app.press(x, y);
}

EMSCRIPTEN_KEEPALIVE void pelmora_answer(int id, int confirmed, int value) {
    if (running) running->platform.dialog.arrive({id, confirmed != 0, value});
}

// The app bar's button of this label (see app/app_bar.hpp), and Escape.
EMSCRIPTEN_KEEPALIVE void pelmora_app_bar(const char* label) {
    if (!running) return;
    if (const pelmora::app_bar_button* button = pelmora::find_app_bar_button(label))
        running->the_app.press_app_bar(button->action);
}

EMSCRIPTEN_KEEPALIVE void pelmora_back() {
    if (running) running->the_app.back();
}

// A backup the user chose in the file picker, named `name`: checked, put in
// place of the save file and the app restarted; the user is told either way.
EMSCRIPTEN_KEEPALIVE void pelmora_restore(const char* bytes, int length, const char* name) {
    if (!running || length < 0) return;
    const pelmora::restore_result result = pelmora::restore_backup(
        running->platform.store, std::string_view(bytes, static_cast<std::size_t>(length)), name);
    if (result.restored) running->the_app.restart_now();
    running->platform.messages.show_message(result.message);
}

// The rules the page shares with the core, as JSON, the same before and after
// pelmora_start: the prefix of every key the app keeps in localStorage, the
// design size, the frame pace and the catch-up after an
// absence, the largest backup, the date-time number of the Unix epoch, the
// focus keys in the order pelmora_key numbers them, the house
// interstitial's load time in frames, the room the app starts in (the page
// keeps a history entry of its own in front on every other), and the status
// texts by their roles.
// The build reads it too, for the first paint (tools/first_screen.mjs).
// A sound's samples at a rate, signed 16-bit mono in the core's memory,
// rendered at the first ask and kept for the visit: the page copies them
// into its audio context's buffers. Their count is pelmora_sound_length's;
// nothing (a null pointer, 0) for a sound or a rate there is none of.
EMSCRIPTEN_KEEPALIVE const std::int16_t* pelmora_sound_samples(int id, int rate) {
    const std::vector<std::int16_t>* samples = pelmora::web::sound_samples(id, rate);
    return samples && !samples->empty() ? samples->data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int pelmora_sound_length(int id, int rate) {
    const std::vector<std::int16_t>* samples = pelmora::web::sound_samples(id, rate);
    return samples ? static_cast<int>(samples->size()) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* pelmora_constants() {
    static const std::string text = pelmora::web::constants_json();
    return text.c_str();
}

// The page is going: a change whose save failed is tried once more. 1 when
// nothing is left unsaved, 0 when that try failed too.
EMSCRIPTEN_KEEPALIVE int pelmora_save_pending() {
    if (!running) return 1;
    return running->platform.store.save_before_exit() ? 0 : 1;
}

// The room, the kinds of the live controllers and of those the history view
// holds paused, and the app bar's buttons, as JSON: the page builds its bar
// from it, and its checks read it.
EMSCRIPTEN_KEEPALIVE const char* pelmora_state() {
    std::string& out = pelmora::web::reply;
    out = "{\"room\":";
    if (!running) return (out += "null}").c_str();
    pelmora::screen_frame& frame = running->the_app.frame();
    pelmora::append_json_string(out, pelmora::room_name(frame.current_room()));
    out += ",\"frames\":";
    out += std::to_string(frame.frames_run());
    const auto list = [&](const char* key, const std::vector<std::string_view>& kinds) {
        out += ",\"";
        out += key;
        out += "\":[";
        bool first = true;
        for (const std::string_view kind : kinds) {
            if (!first) out += ',';
            first = false;
            pelmora::append_json_string(out, kind);
        }
        out += ']';
    };
    list("kinds", frame.live_kinds());
    list("paused", frame.paused_kinds());
    out += frame.view_open() ? ",\"view\":true" : ",\"view\":false";
    out += ",\"appbar\":[";
    for (const pelmora::app_bar_button& button : pelmora::app_bar_buttons) {
        if (&button != pelmora::app_bar_buttons) out += ',';
        out += "{\"label\":";
        pelmora::append_json_string(out, button.label);
        out += ",\"name\":";
        pelmora::append_json_string(out, button.accessible_name);
        const bool open = button.action == pelmora::app_bar_action::history && frame.view_open();
        out += open ? ",\"open\":true}" : ",\"open\":false}";
    }
    return (out += "]}").c_str();
}

}  // extern "C"
