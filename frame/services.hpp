#pragma once

// The services a screen reaches beyond the frame itself. Each is a small
// interface; the platform folders implement them (the simulated ones for the
// headless runner and tests, the desktop ones on SDL), and storage/ implements
// the settings file. The screens never see how.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmora {

class sound_player {
public:
    virtual ~sound_player() = default;
    virtual void play_click() = 0;
};

class clock_source {
public:
    virtual ~clock_source() = default;
    // The current local date-time number (see frame/date_time.hpp).
    virtual double now() = 0;
};

struct dialog_answer {
    int id = 0;
    bool confirmed = false;  // false: the user cancelled
    int value = 0;
};

class question_dialog {
public:
    virtual ~question_dialog() = default;
    // Shows the question without waiting and returns its id at once.
    virtual int ask(std::string_view prompt, int default_value) = 0;
    // An answer that has arrived since the last call, if any; the frame loop
    // hands it to the screens between hooks.
    virtual bool take_answer(dialog_answer& answer) = 0;
};

class message_box {
public:
    virtual ~message_box() = default;
    // Shown without waiting for the user to close it.
    virtual void show_message(std::string_view text) = 0;
    virtual void debug_log(std::string_view line) = 0;
};

class link_opener {
public:
    virtual ~link_opener() = default;
    // Fire and forget: nothing is read back.
    virtual void open_link(std::string_view url) = 0;
};

class power_saving {
public:
    virtual ~power_saving() = default;
    virtual void screen_dim_off() = 0;
};

class notification_scheduler {
public:
    virtual ~notification_scheduler() = default;
    virtual void schedule(double fire_time, std::string_view title, std::string_view body,
                          std::string_view data) = 0;
};

class random_source {
public:
    virtual ~random_source() = default;
    // A uniform pick of 0 ... count - 1; count is at least 1.
    virtual std::size_t pick(std::size_t count) = 0;
};

class system_info {
public:
    virtual ~system_info() = default;
    virtual bool is_ios() const = 0;
};

// A status a backend reports, and its text: the form the debug log writes
// and the headless runner's script names. Every backend starts at the first.
template <class Status, std::size_t count>
using status_texts = std::array<std::pair<Status, std::string_view>, count>;

template <class Status, std::size_t count>
constexpr std::string_view text_of(const status_texts<Status, count>& texts, Status status) {
    for (const auto& [value, text] : texts)
        if (value == status) return text;
    return {};
}

template <class Status, std::size_t count>
constexpr std::optional<Status> status_of(const status_texts<Status, count>& texts,
                                          std::string_view text) {
    for (const auto& [value, name] : texts)
        if (name == text) return value;
    return std::nullopt;
}

// Where the user's login to the social network stands.
enum class login_status {
    idle,        // not logged in, and no login under way
    opening,     // a login is under way
    authorised,  // logged in with the permission to publish
    failed,      // the last login failed
    denied,      // the user refused it
};

inline constexpr status_texts<login_status, 5> login_status_texts{{
    {login_status::idle, "IDLE"},
    {login_status::opening, "OPENING"},
    {login_status::authorised, "AUTHORISED"},
    {login_status::failed, "FAILED"},
    {login_status::denied, "DENIED"},
}};

constexpr std::string_view status_text(login_status status) {
    return text_of(login_status_texts, status);
}

enum class post_outcome { pending, succeeded, failed };

using post_fields = std::vector<std::pair<std::string, std::string>>;

class social_network {
public:
    virtual ~social_network() = default;
    virtual void init() = 0;
    virtual pelmora::login_status login_status() = 0;
    virtual void request_login(const std::vector<std::string>& permissions) = 0;
    // Sends a Graph API request without waiting; the id names it for
    // post_result, which tells how it ended once the network has answered.
    virtual int send_request(std::string_view path, std::string_view method,
                             const post_fields& fields) = 0;
    virtual post_outcome post_result(int request_id) = 0;
};

// Where the interstitial advert stands.
enum class interstitial_status {
    idle,     // none asked for yet
    loading,  // asked for, not ready
    ready,    // loaded, to be shown
    shown,
    failed,   // it could not be loaded
};

inline constexpr status_texts<interstitial_status, 5> interstitial_status_texts{{
    {interstitial_status::idle, "Idle"},
    {interstitial_status::loading, "Loading"},
    {interstitial_status::ready, "Ready"},
    {interstitial_status::shown, "Shown"},
    {interstitial_status::failed, "Failed"},
}};

constexpr std::string_view status_text(interstitial_status status) {
    return text_of(interstitial_status_texts, status);
}

// The house interstitial, which the desktop and the page show where an
// advert network would, is ready this many frames after it is asked for:
// three seconds, about as long as a network takes to load one.
inline constexpr int house_interstitial_load_frames = 90;

class adverts {
public:
    virtual ~adverts() = default;
    virtual void init(const std::vector<std::string>& units) = 0;
    virtual void add_banner() = 0;
    virtual void load_interstitial() = 0;
    // Asked every frame until the interstitial is shown: must stay cheap.
    virtual pelmora::interstitial_status interstitial_status() = 0;
    virtual void show_interstitial() = 0;
};

// A repair a unit made to what the file held: the count of training days
// (Day) could not be used for the day being recorded (damaged, absent beside
// a history, or naming a day the history already holds), so the day went
// after the history's last and the count became what the history holds.
struct day_count_repair {
    std::optional<std::string> stored;  // the Day text as it was; nothing when absent
    long long written = 0;              // the count written in its place
};

// The key-value settings file. Every access is one unit: begin_unit, reads and
// writes in order, end_unit; units never nest. Reads give the default when
// the file or the key is absent or the value cannot be used.
class settings_store {
public:
    virtual ~settings_store() = default;
    virtual void begin_unit() = 0;
    virtual void end_unit() = 0;
    virtual double read_number(std::string_view section, std::string_view key,
                               double default_value) = 0;
    virtual std::string read_text(std::string_view section, std::string_view key,
                                  std::string_view default_value) = 0;
    virtual void write_number(std::string_view section, std::string_view key, double value) = 0;
    // Refuses (returns false, writes nothing) a text that cannot stand on one
    // line of the file.
    virtual bool write_text(std::string_view section, std::string_view key,
                            std::string_view value) = 0;
    // Deleting a file that does not exist does nothing.
    virtual void delete_file() = 0;

    // A count that moves whenever what the reads give may have changed (the
    // file was read afresh, written or deleted), so a reader that keeps what
    // it worked out from many reads asks it in each unit and reads again only
    // when it moved. A store that cannot tell gives a new count every time.
    virtual std::uint64_t contents_version() { return ++unknown_version_; }
    // The file's bytes exactly as they are, for a backup; nothing, with the
    // reason, when it is absent or cannot be read.
    virtual std::optional<std::string> whole_file(std::error_code& error) {
        error = std::make_error_code(std::errc::operation_not_supported);
        return std::nullopt;
    }
    // Whether a section holds a key, and the keys a section holds in the
    // file's order: what the file holds beside the values read, for a unit
    // that must not write over a key. Nothing from a store that cannot tell.
    virtual std::optional<bool> holds(std::string_view section, std::string_view key) {
        (void)section;
        (void)key;
        return std::nullopt;
    }
    virtual std::optional<std::vector<std::string>> keys_of(std::string_view section) {
        (void)section;
        return std::nullopt;
    }
    // Hears of a repair a unit made, for the store's owner to tell the user.
    virtual void repaired(const day_count_repair& repair) { (void)repair; }

private:
    std::uint64_t unknown_version_ = 0;
};

// Files the user keeps outside the app: the history view's exports and
// backups, and the backup to restore.
class file_exchange {
public:
    virtual ~file_exchange() = default;
    // Hands the user a file under this name: the desktop writes it into the
    // documents folder, the web page downloads it; the platform tells the
    // user where it went.
    virtual void keep_file(std::string_view name, std::string_view contents) = 0;
    // Asks the user for a backup to restore, without waiting; the platform
    // checks and restores what is chosen (storage/backup.hpp) and restarts
    // the app.
    virtual void choose_backup() = 0;
};

// Everything the screens reach, handed to the frame when the app is built.
struct services {
    sound_player& sound;
    clock_source& clock;
    question_dialog& dialog;
    message_box& messages;
    link_opener& links;
    power_saving& power;
    notification_scheduler& notifications;
    random_source& random;
    system_info& system;
    social_network& social;
    adverts& ads;
    settings_store& store;
    file_exchange& files;
};

}  // namespace pelmora
