/*
 * Gets reminders shown through the user's login session while the app is closed. arm builds the
 * unit texts, checks that no unit was changed by hand, writes them and has systemctl start the
 * timer; when the units cannot be written or no user instance answers, to_autostart writes a login
 * entry instead. disarm removes what still carries a matching check. Unit and entry names derive
 * from a hash of the data folder, so each folder has its own set.
 */
#include "platform/sdl/session_reminders.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "frame/date_time.hpp"
#include "storage/file_layer.hpp"

// POSIX leaves this declaration to the program. The child inherits the whole environment, which
// systemctl --user needs to find the user's session.
extern char** environ;

namespace pelmora::desktop {

namespace {

// look_at_written rebuilds this line from the body and compares, so a change to either text makes
// files already written count as changed by hand. The leading # is a comment both in unit files
// and in desktop entries.
constexpr std::string_view marker_start = "# Written by Pelmora (check ";
constexpr std::string_view marker_end = "). Changed by hand, it is left alone.\n";
constexpr std::string_view autostart_prefix = "com.dravenholt.Pelmora.";

std::string hex_of(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool is_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xe0) == 0xc0) more = 1, code = c & 0x1f;
        else if ((c & 0xf0) == 0xe0) more = 2, code = c & 0x0f;
        else if ((c & 0xf8) == 0xf0) more = 3, code = c & 0x07;
        else return false;
        if (i + more >= text.size()) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and code points past Unicode's end.
        static constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // 0xc0 0x80 has well-formed bit patterns but decodes to 0, below least[1] = 0x80, and is
        // refused.
        if (code < least[more] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += more + 1;
    }
    return true;
}

bool has_control(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// Beyond making the path absolute, this works on its text alone: links are not resolved and the
// folder need not exist. On failure the path comes back as given.
std::filesystem::path absolute_of(const std::filesystem::path& path) {
    std::error_code failed;
    std::filesystem::path whole = std::filesystem::absolute(path, failed);
    if (failed) return path;
    return whole.lexically_normal();
}

// Writes the text unless the file holds it already.
std::error_code write_if_changed(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::ostringstream now;
        now << in.rdbuf();
        if (now.str() == text) return {};
    }
    return make_posix_file_layer()->write_atomically(file, text);
}

std::string reason_of(const std::error_code& failed) { return failed.message(); }

}  // namespace

// File names and marker checks both rest on this hash. Other constants or another order of steps
// would make arm and disarm look under new names and leave earlier units behind. The
// multiplication wraps modulo 2^64, and the cast keeps bytes above 0x7f from being sign-extended.
std::uint64_t fnv1a_64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// A hash, so that no byte of a path ever reaches a unit's or a bus name.
std::string folder_key(const std::filesystem::path& data_dir) {
    // /a/data/ and /a/./data give one key: normalizing drops the dot, and the loop below drops the
    // final slash. Its size check keeps the root folder as /.
    std::string path = absolute_of(data_dir).string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return hex_of(fnv1a_64(path));
}

command_runner spawned_commands() {
    return [](const std::vector<std::string>& argv) -> int {
        if (argv.empty()) return -1;
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Its words are the app's to say, in the app's own log.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int started = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (started != 0) return -1;
        int status = 0;
        // A caught signal merely interrupts the wait; giving up on it would leave the child
        // unreaped and its result lost.
        while (waitpid(child, &status, 0) < 0)
            if (errno != EINTR) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
}

std::optional<session_places> session_places_here(const std::filesystem::path& data_dir) {
    const auto from_environment = [](const char* name) -> std::filesystem::path {
        const char* value = std::getenv(name);
        // The base directory rules ignore a relative value.
        if (value && value[0] == '/') return value;
        return {};
    };
    const std::filesystem::path home = from_environment("HOME");
    session_places places;
    places.config_home = from_environment("XDG_CONFIG_HOME");
    places.data_home = from_environment("XDG_DATA_HOME");
    // HOME matters when one of the two variables is unset or relative. If that leaves either
    // folder unknown, the whole result is none.
    if (places.config_home.empty() && !home.empty()) places.config_home = home / ".config";
    if (places.data_home.empty() && !home.empty()) places.data_home = home / ".local/share";
    if (places.config_home.empty() || places.data_home.empty()) return std::nullopt;
    std::error_code failed;
    places.binary = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return std::nullopt;
    places.data_dir = absolute_of(data_dir);
    return places;
}

written_state look_at_written(const std::filesystem::path& file) {
    std::error_code failed;
    // symlink_status does not follow a link, so a link in this place counts as not_a_file,
    // wherever it leads.
    const auto status = std::filesystem::symlink_status(file, failed);
    // A folder on the way that is a file holds nothing either.
    if (failed == std::errc::no_such_file_or_directory || failed == std::errc::not_a_directory ||
        (!failed && status.type() == std::filesystem::file_type::not_found))
        return written_state::absent;
    if (failed) return written_state::not_a_file;
    if (status.type() != std::filesystem::file_type::regular) return written_state::not_a_file;
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        // The app's own files are a few hundred bytes.
        text.resize(64 * 1024);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    const std::size_t first_end = text.find('\n');
    if (first_end == std::string::npos) return written_state::changed_by_hand;
    const std::string_view body = std::string_view(text).substr(first_end + 1);
    // The first line must equal the marker computed from the present body, so an edit to either
    // one shows. A first line of another length fails too, because the marker's single line break
    // is its last character.
    return text.compare(0, first_end + 1, with_marker(body).substr(0, first_end + 1)) == 0
               ? written_state::ours
               : written_state::changed_by_hand;
}

std::string with_marker(std::string_view body) {
    std::string text(marker_start);
    text += hex_of(fnv1a_64(body));
    text += marker_end;
    text += body;
    return text;
}

// For the arguments after the program in ExecStart. The quotes keep a name with spaces in one
// argument, and a line break becomes \x0a, so it cannot end the directive early: my $data comes
// out as "my $$data". Bytes that are not UTF-8 yield none, and the caller then gives up the whole
// unit.
std::optional<std::string> systemd_argument(std::string_view text) {
    if (!is_utf8(text)) return std::nullopt;
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        } else if (c == '%' || c == '$') {
            // A specifier and a variable to systemd; doubled, each is itself.
            out += c;
            out += c;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// Stricter than systemd_argument, as this is the program itself: quotes, backslashes and control
// characters are refused rather than escaped, and $ stays single. % is still doubled, or systemd
// would read it as a specifier.
std::optional<std::string> systemd_program(const std::filesystem::path& path) {
    const std::string text = path.string();
    if (text.empty() || text.front() != '/' || has_control(text) || !is_utf8(text) ||
        text.find_first_of("\"'\\") != std::string::npos)
        return std::nullopt;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    return out;
}

// The value runs unquoted to the end of its line, so spaces inside may stay, but a trailing one
// would be stripped on reading and the condition would test another path. The leading / also keeps
// the first character from being taken for the ! or | that a condition may start with.
std::optional<std::string> systemd_path_value(const std::filesystem::path& path) {
    const std::string text = path.string();
    if (text.empty() || text.front() != '/' || text.back() == ' ' || has_control(text) ||
        !is_utf8(text))
        return std::nullopt;
    std::string out;
    for (const char c : text) {
        if (c == '%') out += '%';
        out += c;
    }
    return out;
}

std::optional<std::string> desktop_exec_argument(std::string_view text) {
    if (!is_utf8(text)) return std::nullopt;
    // First the Exec key's own quoting, then the escapes of a string value.
    std::string quoted = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7f) return std::nullopt;
        // A reader undoes the string escapes first and the quoting second, so the two passes must
        // keep this order. $ becomes \$ here and \\$ below; one backslash becomes two, then four.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (const char c : quoted) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string on_calendar_text(double fire_time) {
    // fire_time counts days. Rounding up keeps the timer from firing before its moment, and the
    // 1e-6 stops noise just above a whole second from costing another one: 108000.3 seconds become
    // 108001, but 108000.0000005 become 108000.
    const double second = std::ceil(fire_time * 86400.0 - 1e-6);
    // The extra half second aims at the middle of the chosen second, away from its edges, where
    // rounding in the division could tip the result into a neighbouring second.
    const calendar_time at = calendar_from_date_time((second + 0.5) / 86400.0);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day,
                  at.hour, at.minute, at.second);
    return text;
}

// name_ reads the member places_, because the parameter has been moved from by then; places_ must
// therefore be declared before name_ in the class.
session_reminders::session_reminders(session_places places, command_runner run)
    : places_(std::move(places)), run_(std::move(run)),
      name_("pelmora-reminder-" + folder_key(places_.data_dir)) {}

std::filesystem::path session_reminders::timer_file() const {
    return places_.config_home / "systemd/user" / (name_ + ".timer");
}
std::filesystem::path session_reminders::service_file() const {
    return places_.config_home / "systemd/user" / (name_ + ".service");
}
std::filesystem::path session_reminders::sweep_file() const {
    return places_.config_home / "systemd/user" / (name_ + "-sweep.service");
}
std::filesystem::path session_reminders::timer_link() const {
    return places_.config_home / "systemd/user/timers.target.wants" / (name_ + ".timer");
}
std::filesystem::path session_reminders::timer_stamp() const {
    return places_.data_home / "systemd/timers" / ("stamp-" + name_ + ".timer");
}
std::filesystem::path session_reminders::autostart_file() const {
    return places_.config_home / "autostart" /
           (std::string(autostart_prefix) + name_.substr(std::string("pelmora-").size()) +
            ".desktop");
}

// An infinite or NaN moment has no calendar date and yields none. Persistent=true makes up for a
// moment missed while the timer was not running, and AccuracySec=1s narrows systemd's default
// window of one minute.
std::optional<std::string> session_reminders::timer_text(double fire_time) const {
    if (!std::isfinite(fire_time)) return std::nullopt;
    return with_marker(
        "[Unit]\n"
        "Description=Pelmora's next reminder\n"
        "\n"
        "[Timer]\n"
        "OnCalendar=" + on_calendar_text(fire_time) + "\n"
        "AccuracySec=1s\n"
        "Persistent=true\n"
        "\n"
        "[Install]\n"
        "WantedBy=timers.target\n");
}

std::optional<std::string> session_reminders::service_text() const {
    const auto binary = systemd_program(places_.binary);
    const auto folder = systemd_argument(places_.data_dir.string());
    const auto condition = systemd_path_value(places_.binary);
    if (!binary || !folder || !condition) return std::nullopt;
    // Once the binary is gone the service is skipped, and its sweep, which
    // runs beside it, removes every unit of the folder.
    return with_marker(
        "[Unit]\n"
        "Description=Pelmora's reminders that are due\n"
        "ConditionPathExists=" + *condition + "\n"
        "Wants=" + name_ + "-sweep.service\n"
        "\n"
        "[Service]\n"
        "Type=exec\n"
        "ExecStart=" + *binary + " notify-due --data-dir " + *folder + "\n");
}

// The condition is the service's own, negated with !, so the sweep does its work just when the
// service is skipped. Each path is quoted as its own argument, rm -f passes over files already
// gone, and -- ends its options. Type=oneshot allows the second ExecStart, which makes systemd
// forget the deleted units. The list includes the sweep's own file.
std::optional<std::string> session_reminders::sweep_text() const {
    const auto condition = systemd_path_value(places_.binary);
    std::string removed;
    for (const auto& file : {timer_file(), service_file(), sweep_file(), timer_link(),
                             timer_stamp()}) {
        const auto argument = systemd_argument(file.string());
        if (!argument) return std::nullopt;
        removed += " " + *argument;
    }
    if (!condition) return std::nullopt;
    return with_marker(
        "[Unit]\n"
        "Description=Removes Pelmora's reminder units once Pelmora is gone\n"
        "ConditionPathExists=!" + *condition + "\n"
        "\n"
        "[Service]\n"
        "Type=oneshot\n"
        "ExecStart=rm -f --" + removed + "\n"
        "ExecStart=systemctl --user daemon-reload\n");
}

std::optional<std::string> session_reminders::autostart_text() const {
    const auto binary = desktop_exec_argument(places_.binary.string());
    const auto folder = desktop_exec_argument(places_.data_dir.string());
    std::string try_exec = places_.binary.string();
    // TryExec takes a plain path without Exec's quoting, so only backslashes are doubled below,
    // and control characters are refused, even the tab that desktop_exec_argument could write.
    if (!binary || !folder || has_control(try_exec)) return std::nullopt;
    std::string escaped_try;
    for (const char c : try_exec) {
        if (c == '\\') escaped_try += '\\';
        escaped_try += c;
    }
    // TryExec makes the entry inert once the binary is gone.
    return with_marker(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Pelmora reminders\n"
        "Comment=Shows Pelmora's reminders that came due\n"
        "Exec=" + *binary + " notify-due --data-dir " + *folder + "\n"
        "TryExec=" + escaped_try + "\n"
        "NoDisplay=true\n"
        "X-GNOME-Autostart-enabled=true\n");
}

int session_reminders::systemctl(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"systemctl", "--user"});
    return run_(arguments);
}

session_outcome session_reminders::arm(double fire_time) {
    const auto timer = timer_text(fire_time);
    const auto service = service_text();
    const auto sweep = sweep_text();
    if (!timer || !service || !sweep)
        return {session_route::none,
                "the data folder's or the binary's name cannot be written in a unit"};
    const std::filesystem::path folder = timer_file().parent_path();
    // All three are checked before the first is written, so one file changed by hand stops the
    // arming with the whole set untouched. This case does not fall back to the login entry.
    for (const auto& file : {timer_file(), service_file(), sweep_file()}) {
        const written_state state = look_at_written(file);
        if (state == written_state::changed_by_hand || state == written_state::not_a_file)
            return {session_route::none, file.string() + " was changed by hand and is left alone"};
    }
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) return to_autostart("cannot write in " + folder.string() + ": " + reason_of(failed));
    // The timer goes last: once it is there, the service it starts and the sweep that the service
    // wants are in place too.
    for (const auto& [file, text] : {std::pair{sweep_file(), *sweep},
                                     std::pair{service_file(), *service},
                                     std::pair{timer_file(), *timer}}) {
        if (const std::error_code write_failed = write_if_changed(file, text))
            return to_autostart("cannot write " + file.string() + ": " + reason_of(write_failed));
    }
    // The reload must precede enable and restart, or systemd may still work from the units as it
    // read them before. With the runner from spawned_commands, a systemctl that cannot be started
    // gives -1 and lands here as well.
    if (systemctl({"daemon-reload"}) != 0) {
        // No user instance to read them: the units would only lie there.
        for (const auto& file : {timer_file(), service_file(), sweep_file()})
            std::filesystem::remove(file, failed);
        return to_autostart("no systemd user instance answers");
    }
    session_outcome outcome{session_route::systemd_timer, {}};
    // Enabled, the timer starts at each login; restarted, it takes the new
    // moment now.
    if (systemctl({"enable", name_ + ".timer"}) != 0 ||
        systemctl({"restart", name_ + ".timer"}) != 0)
        outcome = {session_route::none, "systemctl could not start " + name_ + ".timer"};
    if (look_at_written(autostart_file()) == written_state::ours)
        std::filesystem::remove(autostart_file(), failed);
    return outcome;
}

// The login entry holds no moment, so fire_time is not passed on: it runs notify-due at each
// login, and a reminder may show later than its time. why_not_systemd goes back to the caller even
// on success; a problem met here is appended to it.
session_outcome session_reminders::to_autostart(std::string why_not_systemd) {
    const auto entry = autostart_text();
    if (!entry) return {session_route::none, why_not_systemd};
    const written_state state = look_at_written(autostart_file());
    if (state == written_state::changed_by_hand || state == written_state::not_a_file)
        return {session_route::none, why_not_systemd + "; " + autostart_file().string() +
                                         " was changed by hand and is left alone"};
    std::error_code failed;
    std::filesystem::create_directories(autostart_file().parent_path(), failed);
    if (!failed) failed = write_if_changed(autostart_file(), *entry);
    if (failed)
        return {session_route::none, why_not_systemd + "; cannot write " +
                                         autostart_file().string() + ": " + reason_of(failed)};
    return {session_route::autostart_entry, why_not_systemd};
}

// With nothing armed this does nothing: absent files are no trouble, and systemctl is not called.
// A file that cannot be removed does not stop the rest, and trouble keeps the last problem met.
session_outcome session_reminders::disarm() {
    session_outcome outcome;
    std::error_code failed;
    bool removed_unit = false;
    // disable --now stops the timer and removes its link, and it needs the unit file still in
    // place, so it comes before the removals below.
    if (look_at_written(timer_file()) == written_state::ours) {
        systemctl({"disable", "--now", name_ + ".timer"});
    }
    for (const auto& file : {timer_file(), service_file(), sweep_file()}) {
        switch (look_at_written(file)) {
        case written_state::ours:
            if (std::filesystem::remove(file, failed)) removed_unit = true;
            if (failed) outcome.trouble = "cannot remove " + file.string() + ": " + reason_of(failed);
            break;
        case written_state::changed_by_hand:
        case written_state::not_a_file:
            outcome.trouble = file.string() + " was changed by hand and is left alone";
            break;
        case written_state::absent: break;
        }
    }
    // The link and the stamp are systemd's own; they go with the units.
    if (removed_unit) {
        std::filesystem::remove(timer_link(), failed);
        std::filesystem::remove(timer_stamp(), failed);
        systemctl({"daemon-reload"});
    }
    // The login entry is looked at whichever route was used, since an earlier arm may have ended
    // on either.
    if (look_at_written(autostart_file()) == written_state::ours) {
        std::filesystem::remove(autostart_file(), failed);
        if (failed)
            outcome.trouble = "cannot remove " + autostart_file().string() + ": " + reason_of(failed);
    }
    return outcome;
}

}  // namespace pelmora::desktop
