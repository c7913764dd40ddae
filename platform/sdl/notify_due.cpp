#include "platform/sdl/notify_due.hpp"

#include <fcntl.h>
#include <libnotify/notify.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "frame/date_time.hpp"
#include "frame/shell_texts.hpp"
#include "platform/sdl/local_files.hpp"
#include "platform/sdl/session_reminders.hpp"
#include "platform/sdl/window_activation.hpp"
#include "storage/data_folder_lock.hpp"

extern char** environ;

namespace pelmora::desktop {

namespace {

// A timer fires at the whole second at or after a reminder's moment, and the
// moment and the clock are each a sum of doubles: a second's slack keeps a
// reminder from being taken for one still to come when its timer fires.
constexpr double due_slack_days = 1.0 / 86400;
// How long the action stays offered. The reminder is for today's workout:
// after a day's length it is stale, and the process has waited long enough.
constexpr guint answer_wait_seconds = 12 * 60 * 60;

double clock_now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return date_time_from_calendar({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                    local.tm_hour, local.tm_min, local.tm_sec});
}

void say(const std::string& line) { std::cerr << "pelmora: " << line << std::endl; }

// The app started afresh on the folder, detached from this process.
bool start_app(const std::filesystem::path& data_dir) {
    std::error_code failed;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return false;
    const std::string binary_text = binary.string();
    const std::string folder = data_dir.string();
    char flag[] = "--data-dir";
    char* argv[] = {const_cast<char*>(binary_text.c_str()), flag, const_cast<char*>(folder.c_str()),
                    nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return started == 0;
}

// One notification of the due reminders, and the wait for its answer.
class due_notification {
public:
    ~due_notification() {
        if (note_) g_object_unref(G_OBJECT(note_));
        if (loop_) g_main_loop_unref(loop_);
        if (ready_) notify_uninit();
    }

    // False, with the reason, when no notification service took it.
    bool show(const reminder_entry& reminder, std::string& trouble) {
        ready_ = notify_init("Pelmora");
        if (!ready_) {
            trouble = "libnotify could not start";
            return false;
        }
        note_ = notify_notification_new(reminder.title.c_str(), reminder.body.c_str(), nullptr);
        notify_notification_set_hint(note_, "desktop-entry", g_variant_new_string(PELMORA_APP_ID));
        loop_ = g_main_loop_new(nullptr, FALSE);
        const std::string label(text_of(shell_text::start_workout));
        // "default" is a click on the notification itself.
        for (const char* action : {"default", "start-workout"})
            notify_notification_add_action(note_, action, label.c_str(), on_action, this, nullptr);
        g_signal_connect(note_, "closed", G_CALLBACK(on_closed), this);
        GError* error = nullptr;
        if (!notify_notification_show(note_, &error)) {
            trouble = error ? error->message : "the notification service refused it";
            if (error) g_error_free(error);
            return false;
        }
        return true;
    }

    // Until the notification is answered or closed; true when its action
    // asked for the workout.
    bool wait_for_answer() {
        const guint gave_up = g_timeout_add_seconds(
            answer_wait_seconds,
            [](gpointer data) {
                auto* self = static_cast<due_notification*>(data);
                self->timed_out_ = true;
                g_main_loop_quit(self->loop_);
                return G_SOURCE_REMOVE;
            },
            this);
        g_main_loop_run(loop_);
        if (!timed_out_) g_source_remove(gave_up);
        return start_asked_;
    }

private:
    static void on_action(NotifyNotification*, char*, gpointer data) {
        auto* self = static_cast<due_notification*>(data);
        self->start_asked_ = true;
        g_main_loop_quit(self->loop_);
    }
    static void on_closed(NotifyNotification*, gpointer data) {
        auto* self = static_cast<due_notification*>(data);
        // The action comes before the close it causes; either ends the wait.
        g_main_loop_quit(self->loop_);
    }

    bool ready_ = false;
    bool start_asked_ = false;
    bool timed_out_ = false;
    NotifyNotification* note_ = nullptr;
    GMainLoop* loop_ = nullptr;
};

// Hands the session the next reminder still to come, or takes its units
// back once none is left, which also removes those a removed binary left.
void rearm(reminder_file& file, const std::filesystem::path& data_dir) {
    const std::optional<session_places> places = session_places_here(data_dir);
    if (!places) return;
    session_reminders session(*places);
    const std::optional<double> next = file.next_fire();
    const session_outcome outcome = next ? session.arm(*next) : session.disarm();
    if (!outcome.trouble.empty()) say(outcome.trouble);
}

}  // namespace

bool folder_held_elsewhere(const std::filesystem::path& data_dir) {
    struct stat lock_file {};
    if (::stat((data_dir / data_folder_lock::file_name).c_str(), &lock_file) != 0) return false;
    // The system's table of locks names each locked file by its device and
    // inode; reading it takes nothing, so a window starting now is never
    // turned away because this run looked.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string field;
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF", or with "->"
        // after the number for a process that waits for the lock.
        std::string words[8];
        int count = 0;
        while (count < 8 && fields >> field)
            if (field != "->") words[count++] = field;
        if (count < 6 || words[1] != "FLOCK") continue;
        unsigned major_number = 0, minor_number = 0;
        unsigned long long inode = 0;
        if (std::sscanf(words[5].c_str(), "%x:%x:%llu", &major_number, &minor_number, &inode) != 3)
            continue;
        if (major_number == major(lock_file.st_dev) && minor_number == minor(lock_file.st_dev) &&
            inode == lock_file.st_ino)
            return true;
    }
    return false;
}

int run_notify_due(const std::filesystem::path& data_dir) {
    if (folder_held_elsewhere(data_dir)) {
        say("Pelmora is open on " + data_dir.string() + " and shows its reminders itself");
        return 0;
    }
    reminder_file file(data_dir);
    const double now = clock_now() + due_slack_days;
    const due_reminders due = file.due_at(now);
    if (!file.trouble().empty())
        say(file.file().string() + " " + file.trouble() + "; its reminders are not shown");
    if (due.count == 0) {
        rearm(file, data_dir);
        return 0;
    }
    due_notification note;
    std::string trouble;
    if (!note.show(due.latest, trouble)) {
        // Kept in the file, so the app's next start shows them.
        say("cannot show the reminder (" + trouble + "); it shows when Pelmora starts");
        return 1;
    }
    if (!file.forget_due(now))
        say("cannot take the reminders shown out of " + file.file().string());
    rearm(file, data_dir);
    if (!note.wait_for_answer()) return 0;
    // A window opened since the notification came raises itself; else the
    // app starts.
    if (raise_window(data_dir)) return 0;
    if (!start_app(data_dir)) say("cannot start Pelmora");
    return 0;
}

}  // namespace pelmora::desktop
