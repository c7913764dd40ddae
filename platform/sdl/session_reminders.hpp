#pragma once

// The reminders that reach the user while the app is closed: the moment of
// the next one still to come, handed to the user's session, which runs
// `pelmora notify-due` then.
//
// Implements: a systemd user timer and its service where a systemd user
//   instance answers (OnCalendar= at the moment, Persistent=true, so one
//   missed while the machine was off fires at the next login), beside a
//   sweep unit that removes them all once the binary is gone; elsewhere an
//   XDG autostart entry that runs notify-due at each login; taking them all
//   back.
// Lacks: a reminder at its moment without systemd (the autostart entry runs
//   at login only).
//
// Every file is written under a name of the app's own, from the folder's
// hash, never from outside input; the paths inside are quoted by systemd's
// and the Desktop Entry rules, and the commands run with no shell between.
// Each file opens with a marker line holding a check of the rest: a file of
// the app's name whose check fails was changed by hand, and is the user's
// from then on: it is never written over nor removed, and the folder gets no
// more units until it is gone. Nothing here knows SDL.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::desktop {

// Runs a program found on PATH with its arguments, no shell between, and
// waits for it; its exit status, or -1 when it could not be run at all.
using command_runner = std::function<int(const std::vector<std::string>& argv)>;
command_runner spawned_commands();

struct session_places {
    std::filesystem::path config_home;  // $XDG_CONFIG_HOME, else ~/.config
    std::filesystem::path data_home;    // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path binary;       // the pelmora the units run
    std::filesystem::path data_dir;     // absolute
};

// The places of this user and this binary for a data folder; nothing when
// there is no home folder to name them from.
std::optional<session_places> session_places_here(const std::filesystem::path& data_dir);

enum class session_route { systemd_timer, autostart_entry, none };

struct session_outcome {
    session_route route = session_route::none;
    // Why the route is none, or what went wrong on the way; for the log.
    std::string trouble;
};

class session_reminders {
public:
    explicit session_reminders(session_places places,
                               command_runner run = spawned_commands());

    // Hands the session the moment of the next reminder still to come (a
    // date-time number), in place of the one it held.
    session_outcome arm(double fire_time);
    // Takes back every unit and entry of this folder that is the app's as
    // written; one changed by hand stays.
    session_outcome disarm();

    // "pelmora-reminder-" and 16 hexadecimal digits of the folder's hash.
    const std::string& unit_name() const { return name_; }
    std::filesystem::path timer_file() const;
    std::filesystem::path service_file() const;
    std::filesystem::path sweep_file() const;
    std::filesystem::path timer_link() const;  // what `systemctl enable` makes
    std::filesystem::path timer_stamp() const;  // what Persistent=true keeps
    std::filesystem::path autostart_file() const;

    // The files' contents for a moment; for the tests.
    std::optional<std::string> timer_text(double fire_time) const;
    std::optional<std::string> service_text() const;
    std::optional<std::string> sweep_text() const;
    std::optional<std::string> autostart_text() const;

private:
    session_outcome to_autostart(std::string why_not_systemd);
    int systemctl(std::vector<std::string> arguments) const;

    session_places places_;
    command_runner run_;
    std::string name_;
};

// What lies at a path the app writes.
enum class written_state { absent, ours, changed_by_hand, not_a_file };
written_state look_at_written(const std::filesystem::path& file);
// The text with the marker line in front, whose check covers the rest.
std::string with_marker(std::string_view body);

// One argument of an ExecStart= line: in double quotes, with backslash,
// quote and control characters escaped and % and $ doubled, so systemd reads
// back exactly the bytes given. Nothing for text that is not UTF-8.
std::optional<std::string> systemd_argument(std::string_view text);
// The program of an ExecStart= line, which systemd reads more strictly than
// its arguments: quoted, % doubled, $ as it is (no variable is put in for
// it). Nothing for a path with a quote, a backslash or a control character,
// which systemd refuses in a program's name, or one that is not UTF-8.
std::optional<std::string> systemd_program(const std::filesystem::path& path);
// A path as the value of a setting that takes a path (ConditionPathExists=):
// % doubled. Nothing for a path systemd could not read back as it is
// (control characters, spaces at either end, not UTF-8, not absolute).
std::optional<std::string> systemd_path_value(const std::filesystem::path& path);
// One argument of a desktop entry's Exec key, quoted by its rules and then
// escaped as the key's string value. Nothing for control characters other
// than tab, line feed and carriage return, or text that is not UTF-8.
std::optional<std::string> desktop_exec_argument(std::string_view text);
// "YYYY-MM-DD HH:MM:SS" in local time, for OnCalendar=: the first whole
// second at or after the moment, so the timer never fires before it.
std::string on_calendar_text(double fire_time);

std::uint64_t fnv1a_64(std::string_view bytes);
// 16 hexadecimal digits of the hash of the folder's absolute path: what
// names the folder's units, entry and window on the session bus.
std::string folder_key(const std::filesystem::path& data_dir);

}  // namespace pelmora::desktop
