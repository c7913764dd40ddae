// The app in a web page: every service the screens reach, answered by the
// page's script (the modules of platform/web/shell, bundled into the page),
// and the few entry points that script calls. The script owns the frame
// clock: a timer wakes it when frames fall due, one per 1/30 s, it calls
// pelmora_frames with those due since the last, and it receives the draw
// list as JSON whenever it differs from the last one sent, and paints it in
// an animation frame. The rules the page shares with the other shells (the
// design size, the frame pace, the limits) it reads from pelmora_constants.

#include <emscripten.h>

#include <algorithm>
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

#include "app/app_session.hpp"
#include "app/app_state_json.hpp"
#include "app/consent_login.hpp"
#include "app/house_adverts.hpp"
#include "app/overlay_dialog.hpp"
#include "app/overlays.hpp"
#include "frame/build_settings.hpp"
#include "frame/button_labels.hpp"
#include "frame/catalogue.hpp"
#include "frame/date_time.hpp"
#include "frame/design_space.hpp"
#include "frame/draw_list_json.hpp"
#include "frame/focus.hpp"
#include "frame/frame_pace.hpp"
#include "frame/rooms.hpp"
#include "frame/services.hpp"
#include "frame/shell_texts.hpp"
#include "frame/sounds.hpp"
#include "platform/web/web_file_layer.hpp"
#include "storage/backup.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/store_with_delete_hook.hpp"

namespace pelmora::web {
namespace {

// clang-format off
// A sound of frame/sounds.hpp, by its place there.
EM_JS(void, js_play, (int sound), { pelmoraWeb.play(sound); });
EM_JS(double, js_now, (), { return pelmoraWeb.now(); });
EM_JS(void, js_debug_log, (const char* line), { pelmoraWeb.debugLog(UTF8ToString(line)); });
EM_JS(void, js_open_link, (const char* url), { pelmoraWeb.openLink(UTF8ToString(url)); });
EM_JS(void, js_keep_awake, (), { pelmoraWeb.keepAwake(); });
EM_JS(void, js_schedule, (double fire_time, const char* title, const char* body, const char* data), {
    pelmoraWeb.schedule(fire_time, UTF8ToString(title), UTF8ToString(body), UTF8ToString(data));
});
EM_JS(void, js_cancel_reminders, (), { pelmoraWeb.cancelReminders(); });
EM_JS(double, js_random, (), { return pelmoraWeb.random(); });
EM_JS(int, js_is_ios, (), { return pelmoraWeb.isIos() ? 1 : 0; });
// A malloc'd copy of the login answer the page kept from an earlier visit,
// empty for none.
EM_JS(char*, js_social_kept_login, (), {
    const text = String(pelmoraWeb.social.keptLogin() || "");
    const bytes = lengthBytesUTF8(text) + 1;
    const copy = _malloc(bytes);
    stringToUTF8(text, copy, bytes);
    return copy;
});
EM_JS(void, js_social_keep_login, (const char* status), {
    pelmoraWeb.social.keepLogin(UTF8ToString(status));
});
EM_JS(int, js_social_post, (const char* path, const char* method, const char* fields), {
    return pelmoraWeb.social.post(UTF8ToString(path), UTF8ToString(method),
                                  JSON.parse(UTF8ToString(fields))) ? 1 : 0;
});
EM_JS(void, js_ads_init, (const char* units), { pelmoraWeb.adUnits(JSON.parse(UTF8ToString(units))); });
EM_JS(void, js_announce, (const char* text), { pelmoraWeb.announce(UTF8ToString(text)); });
// The rest's cues ahead, as JSON [[frames on, sound], ...] (a sound by its
// place in frame/sounds.hpp) counted from the step's last frame, and what a
// notice of the rest's end says of the set that follows.
EM_JS(void, js_rest_began, (const char* moments, const char* next_set), {
    pelmoraWeb.restBegan(JSON.parse(UTF8ToString(moments)), UTF8ToString(next_set));
});
EM_JS(void, js_rest_ended_early, (), { pelmoraWeb.restEndedEarly(); });
// The bytes are copied out of the core's memory at once.
EM_JS(void, js_keep_file, (const char* name, const char* bytes, int length), {
    pelmoraWeb.keepFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, js_choose_backup, (), { pelmoraWeb.chooseBackup(); });
EM_JS(void, js_frame_done, (const char* draw_list, int length, const char* focus, const char* room,
                            const char* shown, const char* reading), {
    pelmoraWeb.frameDone(UTF8ToString(draw_list, length), UTF8ToString(focus), UTF8ToString(room),
                         UTF8ToString(shown), UTF8ToString(reading));
});
// clang-format on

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

// Messages are the app's own overlays; the console keeps the debug log.
class web_messages final : public message_box {
public:
    explicit web_messages(overlays& shown) : shown_(shown) {}
    void show_message(std::string_view text) override { shown_.show_message(text); }
    void debug_log(std::string_view line) override { js_debug_log(std::string(line).c_str()); }

private:
    overlays& shown_;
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

// The login is the app's consent (app/consent_login.hpp); its answer is kept
// in the page for the next visit. A post is kept in the page's local outbox,
// so it has ended (well or not) the moment it is sent.
class web_social final : public social_network {
public:
    explicit web_social(overlays& shown)
        : login_(shown, [](pelmora::login_status answer) {
              js_social_keep_login(std::string(status_text(answer)).c_str());
          }) {}
    void init() override {
        // A consent still open is the user's to answer; an older answer kept
        // from before does not stand for it.
        if (login_.asking()) return;
        char* kept = js_social_kept_login();
        const std::optional<pelmora::login_status> answer = status_of(login_status_texts, kept);
        std::free(kept);
        if (answer == login_status::authorised || answer == login_status::denied)
            login_.set_status(*answer);
    }
    pelmora::login_status login_status() override { return login_.status(); }
    void request_login(const std::vector<std::string>&) override { login_.request(); }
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
    consent_login login_;
    std::map<int, post_outcome> outcomes_;
    int next_request_ = 1;
};

// The house adverts of the app's own (app/house_adverts.hpp); the page only
// notes the units it was given.
class web_adverts final : public adverts {
public:
    explicit web_adverts(overlays& shown) : house_(shown) {}
    void init(const std::vector<std::string>& units) override { js_ads_init(json_list(units).c_str()); }
    void add_banner() override { house_.add_banner(); }
    void load_interstitial() override { house_.load_interstitial(); }
    pelmora::interstitial_status interstitial_status() override { return house_.interstitial_status(); }
    void show_interstitial() override { house_.show_interstitial(); }

private:
    house_adverts house_;
};

// A kept file is downloaded, and the user told where it went; the backup to
// restore comes from the page's file picker, through pelmora_restore.
class web_files final : public file_exchange {
public:
    explicit web_files(message_box& messages) : messages_(messages) {}
    void keep_file(std::string_view name, std::string_view contents) override {
        js_keep_file(std::string(name).c_str(), contents.data(), static_cast<int>(contents.size()));
        messages_.show_message(fill(shell_text::downloaded, {{"file", name}}));
    }
    void choose_backup() override { js_choose_backup(); }

private:
    message_box& messages_;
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
        shown.set_link_opener([this](std::string_view url) { links.open_link(url); });
    }
    web_platform(const web_platform&) = delete;
    web_platform& operator=(const web_platform&) = delete;

    services& platform() { return services_; }

    // What shows over the screens, as on every shell: the page shows its
    // dialogs, banner and toast from the model's description.
    overlays shown;
    web_sound sound;
    web_clock clock;
    overlay_dialog dialog{shown};
    web_messages messages{shown};
    web_links links;
    web_power power;
    web_notifications notifications;
    web_random random;
    web_system system;
    web_social social{shown};
    web_adverts ads{shown};
    web_files files{messages};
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
    app_session session{platform.platform(), platform.shown};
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

void send_frame();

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
    // The languages the app speaks besides English, each the name of a
    // catalogue the page can fetch (lang/NAME.mo).
    out += ",\"languages\":[";
    for (const std::string_view language : translated_languages) {
        if (language != translated_languages[0]) out += ',';
        append_json_string(out, language);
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

// The shells' texts that the page's own elements show, by their roles
// (frame/shell_texts.hpp). The dialogs take theirs from each overlay; they
// are named here too, so that the page's fonts are cut to carry them from
// its first moment, as they carry every text of the page's own.
constexpr std::pair<std::string_view, shell_text> page_texts[] = {
    {"app_name", shell_text::app_name},
    {"app_bar_name", shell_text::app_bar_name},
    {"banner_name", shell_text::banner_name},
    {"advert_heading", shell_text::advert_heading},
    {"advert_text", shell_text::advert_text},
    {"question_error", shell_text::question_error},
    {"loading", shell_text::loading},
    {"start_failed", shell_text::start_failed},
    {"ok", shell_text::ok},
    {"cancel", shell_text::cancel},
    {"consent_heading", shell_text::consent_heading},
    {"consent_text", shell_text::consent_text},
    {"allow", shell_text::allow},
    {"deny", shell_text::deny},
    {"advert_get", shell_text::advert_get},
    {"start_workout", shell_text::start_workout},
    {"reminders_heading", shell_text::reminders_heading},
    {"reminders_only_while_page_open", shell_text::reminders_only_while_page_open},
    {"rest_over", shell_text::rest_over},
};

std::string texts_json() {
    std::string out = "{";
    for (const auto& [role, text] : page_texts) {
        if (out.size() > 1) out += ',';
        append_json_string(out, role);
        out += ':';
        append_json_string(out, text_of(text));
    }
    return out + "}";
}

// What the page shows of a frame, sent when it differs from what it shows.
void send_frame() {
    app_session& session = running->session;
    const screen_frame& frame = session.frame();
    const std::string list = draw_list_json_text(frame.last_frame());
    const focus_model& focus = session.focus();
    const std::string focused = focus_json_text(focus.screen(), focus.screen_focused());
    const std::string room(room_name(frame.current_room()));
    const std::string shown = overlays_json_text(running->platform.shown);
    const std::string reading = description_json_text(session.description());
    js_frame_done(list.c_str(), static_cast<int>(list.size()), focused.c_str(), room.c_str(),
                  shown.c_str(), reading.c_str());
}

// The sound of a rest cue (frame/sounds.hpp).
sound cue_sound(rest_cue cue) {
    return cue == rest_cue::rest_over ? sound::sound_rest_over : sound::sound_last_seconds;
}

// A rest that began or ended early, for the page's sound module, which
// places the cues on the audio clock: the step says when they come.
void tell_rest(const step_outputs& out) {
    if (out.rest.what == rest_news::kind::began) {
        std::string moments = "[";
        for (const rest_cue_moment& moment : out.rest.moments) {
            if (moments.size() > 1) moments += ",";
            moments += "[" + std::to_string(moment.frames_on) + "," +
                       std::to_string(static_cast<int>(cue_sound(moment.cue))) + "]";
        }
        moments += "]";
        js_rest_began(moments.c_str(), out.next_set_text.c_str());
    } else if (out.rest.what == rest_news::kind::ended_early) {
        js_rest_ended_early();
    }
}

}  // namespace
}  // namespace pelmora::web

using pelmora::web::running;

extern "C" {

// Restores nothing itself: the save file is read from localStorage by the
// first unit that opens it.
EMSCRIPTEN_KEEPALIVE void pelmora_start() {
    if (running) return;
    running = std::make_unique<pelmora::web::running_app>();
    running->session.launch();
}

// Runs count frames (a tab that was hidden catches up in one call), carries
// out what they call for, and sends the frame if the page does not show it
// already.
EMSCRIPTEN_KEEPALIVE void pelmora_frames(int count) {
    if (!running) return;
    const pelmora::step_outputs out = running->session.run_frames(count);
    pelmora::web::tell_rest(out);
    if (out.cue != pelmora::rest_cue::none)
        running->platform.sound.play(pelmora::web::cue_sound(out.cue));
    if (out.announcement) pelmora::web::js_announce(out.announcement->c_str());
    if (out.changed) pelmora::web::send_frame();
}

// A key of keyboard focus, by its place in focus_key_names (tab, shift-tab,
// enter, space, escape, up, down, left, right; -1 for none), with the
// control of the top layer the page's focus is on (-1: none); gives the
// index of the control focused afterwards, or -1. A press it makes is
// handed out in the next frame.
EMSCRIPTEN_KEEPALIVE int pelmora_key(int key_index, int focused) {
    if (!running) return -1;
    pelmora::app_session& session = running->session;
    if (focused >= 0) session.focus_on(static_cast<std::size_t>(focused));
    if (key_index >= 0 && key_index < static_cast<int>(pelmora::focus_key_names.size()))
        session.key(pelmora::focus_key_names[static_cast<std::size_t>(key_index)].first);
    const auto now = session.focus().focused();
    return now ? static_cast<int>(*now) : -1;
}

// A control of the top layer (an overlay on show, else the screen)
// activated as a screen reader or the page's button does it.
EMSCRIPTEN_KEEPALIVE void pelmora_activate(int index) {
    if (running && index >= 0) running->session.activate(static_cast<std::size_t>(index));
}

// A press on the game area acts as it is let go, inside the button it
// went down on (app_session::press_up); one the page lost, slid off the game
// area or the browser took for a gesture is cancelled.
EMSCRIPTEN_KEEPALIVE void pelmora_press_down(double x, double y) {
    if (running) running->session.press_down(x, y);
}

EMSCRIPTEN_KEEPALIVE void pelmora_press_up(double x, double y) {
    if (running) running->session.press_up(x, y);
}

EMSCRIPTEN_KEEPALIVE void pelmora_press_cancelled() {
    if (running) running->session.press_cancelled();
}

// The question answered with what the page's own field holds.
EMSCRIPTEN_KEEPALIVE void pelmora_answer_typed(const char* text) {
    if (running) running->session.answer_typed(text);
}

// The banner's button, and the toast's.
EMSCRIPTEN_KEEPALIVE void pelmora_banner() {
    if (running) running->platform.shown.press_banner();
}

EMSCRIPTEN_KEEPALIVE void pelmora_toast_closed() {
    if (running) running->platform.shown.close_toast();
}

// A reminder that came due, shown as the app's toast.
EMSCRIPTEN_KEEPALIVE void pelmora_reminder_due(const char* title, const char* body) {
    if (running) running->platform.shown.show_reminder(title, body);
}

// The app bar's button of this label (see app/app_bar.hpp), and Escape.
EMSCRIPTEN_KEEPALIVE void pelmora_app_bar(const char* label) {
    if (!running) return;
    if (const pelmora::app_bar_button* button = pelmora::find_app_bar_button(label))
        running->session.press_app_bar(button->action);
}

EMSCRIPTEN_KEEPALIVE void pelmora_back() {
    if (running) running->session.back();
}

// A backup the user chose in the file picker, named `name`: checked, put in
// place of the save file and the app restarted; the user is told either way.
EMSCRIPTEN_KEEPALIVE void pelmora_restore(const char* bytes, int length, const char* name) {
    if (!running || length < 0) return;
    const pelmora::restore_result result = pelmora::restore_backup(
        running->platform.store, std::string_view(bytes, static_cast<std::size_t>(length)), name);
    if (result.restored) running->session.restart_now();
    running->platform.messages.show_message(result.message);
}

// A chosen backup the browser could not read, and why, in its own words.
EMSCRIPTEN_KEEPALIVE void pelmora_restore_failed(const char* name, const char* reason) {
    if (running)
        running->platform.messages.show_message(
            pelmora::fill(pelmora::shell_text::not_read, {{"file", name}, {"reason", reason}}));
}

// The overlays as they show now, for the page's dialogs between frames
// (app/app_state_json.hpp).
EMSCRIPTEN_KEEPALIVE const char* pelmora_overlays() {
    std::string& out = pelmora::web::reply;
    out = running ? pelmora::overlays_json_text(running->platform.shown) : std::string("null");
    return out.c_str();
}

// The house interstitial's status text, for the page's checks.
EMSCRIPTEN_KEEPALIVE const char* pelmora_advert_status() {
    if (!running) return "";
    return pelmora::status_text(running->platform.shown.interstitial_status()).data();
}

// The texts of the page's own elements by their roles, in the language in
// force (English until pelmora_use_language); the build writes the loading line and the one for a
// core that cannot start into the page from here (tools/first_screen.mjs).
EMSCRIPTEN_KEEPALIVE const char* pelmora_texts() {
    static std::string text;
    text = pelmora::web::texts_json();  // in the language in force
    return text.c_str();
}

// Which of the app's languages the browser's list asks for (navigator.languages,
// one a line, best first): "en", or the name of the catalogue the page fetches.
EMSCRIPTEN_KEEPALIVE const char* pelmora_matched_language(const char* locales) {
    std::vector<std::string_view> list;
    for (std::string_view rest = locales; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (end > 0) list.push_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return pelmora::matched_language(list).data();
}

// Puts a language in force with its compiled catalogue (its .mo bytes), before
// pelmora_start so the first frame speaks it. Empty when it is in force; else
// why not, and the app speaks English.
EMSCRIPTEN_KEEPALIVE const char* pelmora_use_language(const char* language, const char* bytes,
                                                      int length) {
    std::string& out = pelmora::web::reply;
    out.clear();
    if (length < 0) length = 0;
    std::unique_ptr<pelmora::text_catalogue> texts = pelmora::text_catalogue::from_mo(
        std::string_view(bytes, static_cast<std::size_t>(length)), out);
    if (texts)
        pelmora::use_language(language, std::move(texts));
    else
        out = std::string(language) + ": " + out;
    return out.c_str();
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

// The app's state in the one form the headless dump writes too
// (app/app_state_json.hpp): the page builds its bar from it, and its checks
// read it.
EMSCRIPTEN_KEEPALIVE const char* pelmora_state() {
    std::string& out = pelmora::web::reply;
    out = running ? pelmora::app_state_json_text(running->session.frame()) : std::string("{\"room\":null}");
    return out.c_str();
}

}  // extern "C"
