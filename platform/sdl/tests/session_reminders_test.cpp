// The next reminder handed to the user's session: the units and the entry as
// written, the commands run for them, the paths quoted so that systemd and
// a desktop read back the bytes given, and what is left alone.

#include "platform/sdl/session_reminders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/date_time.hpp"

namespace pelmora::desktop {
namespace {

// Binary mode leaves the line ends as written. A file that cannot be opened reads as an empty
// string, so a search for a line in it fails the test instead of stopping it.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SystemdQuoting, ArgumentsReadBackAsGiven) {
    // systemd expands % and $ in an argument itself, so both are doubled to stand for themselves.
    // Control characters become \x and two hex digits, as a raw line break would end the setting;
    // letters beyond ASCII stay as they are.
    const struct {
        std::string given, written;
    } cases[] = {
        {"/home/a/Pelmora", R"("/home/a/Pelmora")"},
        {"/home/a b/c", R"("/home/a b/c")"},
        {R"(/q"uote)", R"("/q\"uote")"},
        {R"(/back\slash)", R"("/back\\slash")"},
        {"/50%h", R"("/50%%h")"},
        {"/$HOME", R"("/$$HOME")"},
        {"/new\nline;rm -rf ~", R"("/new\x0aline;rm -rf ~")"},
        {"/tab\there", R"("/tab\x09here")"},
        {"/Übung", R"("/Übung")"},
    };
    for (const auto& c : cases) EXPECT_EQ(systemd_argument(c.given), c.written) << c.given;
    // Neither is valid UTF-8: 0xff never occurs in it, and 0xc0 0xaf is a two-byte spelling of
    // "/", which the encoding forbids. The answer is no value at all, not a path altered to fit.
    EXPECT_EQ(systemd_argument("/bad\xff"), std::nullopt);
    EXPECT_EQ(systemd_argument("/overlong\xc0\xaf"), std::nullopt);
}

TEST(SystemdQuoting, AProgramTakesNoCharacterSystemdRefusesInOne) {
    EXPECT_EQ(systemd_program("/usr/bin/pelmora"), R"("/usr/bin/pelmora")");
    // Unlike in systemd_argument, $ stays single here, while % is doubled as before.
    EXPECT_EQ(systemd_program("/opt/my apps/50%/$x/pelmora"), R"("/opt/my apps/50%%/$x/pelmora")");
    // Turned down, not escaped: a path that is not absolute, either kind of quote, a backslash, a
    // control character and a byte that is not UTF-8.
    for (const char* refused : {"pelmora", "/a\"b", "/a'b", "/a\\b", "/a\nb", "/a\xff"})
        EXPECT_EQ(systemd_program(refused), std::nullopt) << refused;
    EXPECT_EQ(systemd_path_value("/usr/bin/pel%mora"), "/usr/bin/pel%%mora");
    // This value is written without quotes, and systemd strips white space at the end of a line,
    // so the space would be lost and another path named.
    EXPECT_EQ(systemd_path_value("/usr/bin/pelmora "), std::nullopt);
    EXPECT_EQ(systemd_path_value("relative"), std::nullopt);
}

TEST(DesktopEntryQuoting, ExecArgumentsAreQuotedThenEscapedAsAString) {
    // Two layers, the inner one first. For $ the Exec quoting gives \$ and the string escaping
    // then doubles the backslash, \\$. A line break needs only the string layer, and % is doubled
    // because it begins a field code in Exec.
    const struct {
        std::string given, written;
    } cases[] = {
        {"/home/a b", R"("/home/a b")"},
        // A backslash is escaped for the Exec quoting, and both for the string.
        {R"(/a\b)", R"("/a\\\\b")"},
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a`b$c", R"("/a\\`b\\$c")"},
        {"/100%", R"("/100%%")"},
        {"/new\nline", R"("/new\nline")"},
    };
    for (const auto& c : cases) EXPECT_EQ(desktop_exec_argument(c.given), c.written) << c.given;
    EXPECT_EQ(desktop_exec_argument("/bell\a"), std::nullopt);
}

TEST(OnCalendar, TheTimerNeverFiresBeforeTheMoment) {
    const double moment = date_time_from_calendar({2026, 3, 5, 21, 30, 0});
    EXPECT_EQ(on_calendar_text(moment), "2026-03-05 21:30:00");
    // Moments count in days, so 0.3 / 86400 is 0.3 seconds. Any fraction goes up to the next full
    // second, as dropping it would fire the timer early; the last case carries this through
    // minute, hour, day, month and year.
    EXPECT_EQ(on_calendar_text(moment + 0.3 / 86400), "2026-03-05 21:30:01");
    EXPECT_EQ(on_calendar_text(date_time_from_calendar({2026, 12, 31, 23, 59, 59}) + 0.5 / 86400),
              "2027-01-01 00:00:00");
}

// A session whose commands are recorded, over folders of the test's own.
class SessionReminders : public ::testing::Test {
protected:
    // The folder bears the test's name, so different tests do not meet in it, and clearing it
    // first removes what a broken-off run left. The space in "my data" puts the quoting to work in
    // every unit written.
    SessionReminders() {
        root = std::filesystem::temp_directory_path() /
               ("pelmora_session_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        places = {root / "config", root / "share", "/usr/bin/pelmora", root / "my data"};
    }
    ~SessionReminders() override {
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the whole run.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // Uses places as they stand at the call, so a test changes them beforehand. The runner starts
    // nothing: it notes the command as one line and answers 0, except for daemon-reload, which
    // gets reload_status. That is read through this at each command, so a test can change it
    // between two calls of arm.
    session_reminders session() {
        return session_reminders(places, [this](const std::vector<std::string>& argv) {
            std::string line;
            for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
            calls.push_back(line);
            return argv.size() > 2 && argv[2] == "daemon-reload" ? reload_status : 0;
        });
    }
    // Sorted, because a directory is walked in no fixed order. If the config folder is missing or
    // is a file, the error code stops the iterator from throwing and the list is empty.
    std::vector<std::string> unit_files() const {
        std::vector<std::string> names;
        std::error_code failed;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(root / "config", failed))
            if (!entry.is_directory()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path root;
    session_places places;
    std::vector<std::string> calls;
    int reload_status = 0;
    const double moment = date_time_from_calendar({2026, 3, 5, 21, 30, 0});
};

TEST_F(SessionReminders, WithSystemdTheMomentIsATimerStartedAtEachLogin) {
    session_reminders s = session();
    const session_outcome outcome = s.arm(moment);
    EXPECT_EQ(outcome.route, session_route::systemd_timer) << outcome.trouble;
    const std::string name = s.unit_name();
    EXPECT_EQ(name.size(), std::string("pelmora-reminder-").size() + 16);
    // The sweep unit comes first because "-" sorts before ".".
    EXPECT_EQ(unit_files(), (std::vector<std::string>{name + "-sweep.service", name + ".service",
                                                      name + ".timer"}));
    const std::string timer = read(s.timer_file());
    // The line breaks on both sides make this match a whole line, so neither a longer key nor a
    // longer value would pass.
    EXPECT_NE(timer.find("\nOnCalendar=2026-03-05 21:30:00\n"), std::string::npos) << timer;
    EXPECT_NE(timer.find("\nPersistent=true\n"), std::string::npos) << timer;
    EXPECT_NE(timer.find("\nWantedBy=timers.target\n"), std::string::npos) << timer;
    const std::string service = read(s.service_file());
    EXPECT_NE(service.find("\nExecStart=\"/usr/bin/pelmora\" notify-due --data-dir \"" +
                           (root / "my data").string() + "\"\n"),
              std::string::npos)
        << service;
    EXPECT_NE(service.find("\nConditionPathExists=/usr/bin/pelmora\n"), std::string::npos);
    // The "!" turns the condition round: the reminder's service runs while the program is there,
    // the sweep only once it is gone.
    EXPECT_NE(read(s.sweep_file()).find("\nConditionPathExists=!/usr/bin/pelmora\n"),
              std::string::npos);
    // The order matters: systemd has to reload before it knows the new units, and restart, unlike
    // start, makes a timer that is already running take up the new moment.
    EXPECT_EQ(calls, (std::vector<std::string>{"systemctl --user daemon-reload",
                                               "systemctl --user enable " + name + ".timer",
                                               "systemctl --user restart " + name + ".timer"}));

    // The next day's reminder takes the moment's place.
    EXPECT_EQ(s.arm(moment + 2).route, session_route::systemd_timer);
    EXPECT_NE(read(s.timer_file()).find("\nOnCalendar=2026-03-07 21:30:00\n"), std::string::npos);
    EXPECT_EQ(unit_files().size(), 3u);
}

TEST_F(SessionReminders, WithoutSystemdAnAutostartEntryRunsAtLogin) {
    // The reload is the first command sent and so serves as the probe: when it fails, arm takes
    // the session for one without systemd and changes over to the autostart entry.
    reload_status = 1;
    session_reminders s = session();
    const session_outcome outcome = s.arm(moment);
    EXPECT_EQ(outcome.route, session_route::autostart_entry);
    EXPECT_NE(outcome.trouble.find("no systemd user instance"), std::string::npos);
    // No unit is left lying where nothing reads it.
    EXPECT_EQ(unit_files(), (std::vector<std::string>{s.autostart_file().filename().string()}));
    const std::string entry = read(s.autostart_file());
    EXPECT_NE(entry.find("\nExec=\"/usr/bin/pelmora\" notify-due --data-dir \"" +
                         (root / "my data").string() + "\"\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nTryExec=/usr/bin/pelmora\n"), std::string::npos) << entry;

    // Once systemd answers, the timer takes the entry's place.
    reload_status = 0;
    EXPECT_EQ(s.arm(moment).route, session_route::systemd_timer);
    EXPECT_FALSE(std::filesystem::exists(s.autostart_file()));
}

TEST_F(SessionReminders, DisarmingTakesBackEverythingOfTheFolderAndNothingElse) {
    session_reminders s = session();
    ASSERT_EQ(s.arm(moment).route, session_route::systemd_timer);
    // What systemd makes of them: the link of `enable` and the stamp of Persistent=.
    std::filesystem::create_directories(s.timer_link().parent_path());
    // The recorded commands do nothing, so the test lays down the link and the stamp itself for
    // disarm to find.
    std::filesystem::create_symlink(s.timer_file(), s.timer_link());
    std::filesystem::create_directories(s.timer_stamp().parent_path());
    std::ofstream(s.timer_stamp()) << "";
    // A unit of somebody else in the same folder, which has to survive: disarm may go only by its
    // own names.
    std::ofstream(s.timer_file().parent_path() / "someone-else.timer") << "[Timer]\n";
    calls.clear();

    EXPECT_EQ(s.disarm().trouble, "");
    EXPECT_EQ(unit_files(), std::vector<std::string>{"someone-else.timer"});
    EXPECT_FALSE(std::filesystem::exists(s.timer_stamp()));
    // The timer is stopped and disabled first, and the reload at the end lets systemd forget the
    // units.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "systemctl --user disable --now " + s.unit_name() + ".timer",
                         "systemctl --user daemon-reload"}));
    // A second disarm has nothing to do.
    calls.clear();
    EXPECT_EQ(s.disarm().trouble, "");
    EXPECT_TRUE(calls.empty());
}

TEST_F(SessionReminders, AUnitChangedByHandIsTheUsersFromThenOn) {
    session_reminders s = session();
    ASSERT_EQ(s.arm(moment).route, session_route::systemd_timer);
    std::string edited = read(s.timer_file());
    // "AccuracySec=1s" has 14 characters and so has its replacement. The file keeps its length, so
    // the change can be told only from the content.
    edited.replace(edited.find("AccuracySec=1s"), 14, "AccuracySec=1h");
    std::ofstream(s.timer_file(), std::ios::trunc) << edited;
    EXPECT_EQ(look_at_written(s.timer_file()), written_state::changed_by_hand);
    EXPECT_EQ(look_at_written(s.service_file()), written_state::ours);

    const session_outcome outcome = s.arm(moment + 2);
    // One edited unit is enough to hold back the whole reminder, and the user's file keeps its
    // bytes. disarm afterwards leaves that file too, but still removes the untouched service.
    EXPECT_EQ(outcome.route, session_route::none);
    EXPECT_NE(outcome.trouble.find("changed by hand"), std::string::npos) << outcome.trouble;
    EXPECT_EQ(read(s.timer_file()), edited);
    s.disarm();
    EXPECT_EQ(read(s.timer_file()), edited);
    EXPECT_FALSE(std::filesystem::exists(s.service_file()));
}

TEST_F(SessionReminders, AConfigFolderThatIsAFileIsToldNotFatal) {
    // A plain file in the folder's place makes every write below it fail, whatever rights the test
    // runs with.
    std::ofstream(root / "config") << "not a folder";
    session_reminders s = session();
    const session_outcome outcome = s.arm(moment);
    EXPECT_EQ(outcome.route, session_route::none);
    EXPECT_NE(outcome.trouble.find("cannot write"), std::string::npos) << outcome.trouble;
    EXPECT_EQ(read(root / "config"), "not a folder");
    EXPECT_EQ(s.disarm().trouble, "");
}

TEST_F(SessionReminders, AProgramSystemdCannotNameIsToldAndNothingIsWritten) {
    // The apostrophe is among the characters systemd_program refuses. That is settled before the
    // first file or command, so a refusal leaves nothing to clean up.
    places.binary = "/opt/it's/pelmora";
    session_reminders s = session();
    const session_outcome outcome = s.arm(moment);
    EXPECT_EQ(outcome.route, session_route::none);
    EXPECT_FALSE(outcome.trouble.empty());
    EXPECT_TRUE(unit_files().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(SessionReminders, EachDataFolderHasUnitsOfItsOwn) {
    const session_reminders first = session();
    places.data_dir = root / "other data";
    const session_reminders second = session();
    // The slash at the end names the same folder, so the unit name has to come out the same;
    // otherwise one data folder could end up with two sets of units.
    places.data_dir = root / "my data/";
    const session_reminders same = session();
    EXPECT_NE(first.unit_name(), second.unit_name());
    EXPECT_EQ(first.unit_name(), same.unit_name());
}

}  // namespace
}  // namespace pelmora::desktop
