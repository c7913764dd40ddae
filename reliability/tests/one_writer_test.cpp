// Two apps on one data folder would each write the state they hold over the
// other's. One app holds the folder at a time; and even without that lock, no
// write can empty or tear another's, so a reader always finds a whole file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "reliability/support/app_runs.hpp"
#include "reliability/support/training_units.hpp"
#include "storage/data_folder_lock.hpp"
#include "storage/ini_file_store.hpp"
#include "tests/support/file_bytes.hpp"

extern char** environ;

namespace pelmora::reliability {
namespace {

namespace fs = std::filesystem;

class OneWriter : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("pelmora-one-writer-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        folder_ = root_ / "data";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path save_file() const { return folder_ / "savedata.ini"; }

    void store_days(long days) const {
        ini_file_store store(folder_);
        for (long unit = 1; unit <= days * units_per_day; ++unit) run_unit(store, unit);
    }

    fs::path root_;
    fs::path folder_;
};

int exit_status_of(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Several apps started at one moment: one takes the folder and runs its two
// training days, every other one is turned away before it reads anything,
// and the file holds the history before them plus the one app's days.
TEST_F(OneWriter, OfSeveralAppsStartedTogetherOneRunsAndTheFileStaysWhole) {
    constexpr int apps = 4;
    constexpr long days_before = 20;
    store_days(days_before);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int start[2], holding[2], finish[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(holding), 0);
        ASSERT_EQ(::pipe(finish), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < apps; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::alarm(60);
                char byte;
                ::close(start[1]);
                ::close(finish[1]);
                (void)::read(start[0], &byte, 1);  // returns at the parent's close: all go at once
                const data_folder_lock lock(folder_);
                if (!lock.taken()) ::_exit(lock.result() == data_folder_lock::outcome::held_elsewhere ? 1 : 3);
                (void)::write(holding[1], "x", 1);
                (void)::read(finish[0], &byte, 1);  // holds the folder until every other app gave up
                ini_file_store store(folder_);
                long unit = 0;
                {
                    save_unit file(store);
                    unit = static_cast<long>(file.read_number("save1", "Unit", 0));
                }
                for (long u = 1; u <= 2 * units_per_day; ++u) run_unit(store, unit + u);
                ::_exit(0);
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ::close(holding[1]);
        ::close(finish[0]);
        ::close(start[1]);

        // One child holds the folder and waits: it says so first.
        char byte;
        ASSERT_EQ(::read(holding[0], &byte, 1), 1) << "no app took the folder";
        // The holder is the one still running once the rest have ended.
        std::vector<pid_t> running = children;
        int turned_away = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (running.size() > 1 && std::chrono::steady_clock::now() < deadline) {
            for (auto it = running.begin(); it != running.end();) {
                int status = 0;
                if (::waitpid(*it, &status, WNOHANG) != *it) {
                    ++it;
                    continue;
                }
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
                ++turned_away;
                it = running.erase(it);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(running.size(), 1u) << "more than one app holds the folder";
        const pid_t holder = running[0];
        EXPECT_EQ(turned_away, apps - 1);
        ::close(finish[1]);
        EXPECT_EQ(exit_status_of(holder), 0);
        ::close(holding[0]);

        ini_file_store fresh(folder_);
        const long expected = (days_before + 2 * (round + 1)) * units_per_day;
        EXPECT_EQ(state_mismatch(fresh, expected), "");
    }
}

// The real app, started as a second one on a folder that is held: it says
// so on standard error, exits 1 and leaves the file as it was; --help and
// --version need no folder and run all the same.
TEST_F(OneWriter, SecondAppOnAHeldFolderSaysSoAndChangesNothing) {
    store_days(3);
    const std::string before = read_bytes(save_file());
    const fs::path script = root_ / "settings.script";
    std::ofstream(script) << "frames 20\npress 320 850\nframes 2\npress 500 430\nframes 2\n";

    const data_folder_lock first(folder_);
    ASSERT_TRUE(first.taken()) << first.error();
    const fs::path errors = root_ / "stderr.txt";
    const auto run_app = [&](std::vector<std::string> args) {
        std::vector<char*> argv;
        std::string app = PELMORA_APP;
        argv.push_back(app.data());
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        const int spawned = ::posix_spawn(&child, app.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? exit_status_of(child) : -1;
    };
    EXPECT_EQ(run_app({"--headless", "--data-dir", folder_.string(), "--script", script.string()}), 1);
    EXPECT_NE(read_bytes(errors).find("already running on the data folder"), std::string::npos)
        << read_bytes(errors);
    EXPECT_EQ(read_bytes(save_file()), before);
    EXPECT_EQ(run_app({"--help"}), 0);
    EXPECT_EQ(run_app({"--version"}), 0);
}

// A lock that cannot be taken cannot tell whether another app holds the
// folder, so the real app refuses to run on it as it refuses a held one:
// exit 1, the cause on standard error, and the file as it was. A lock file
// of the user's own that no process holds is taken over.
TEST_F(OneWriter, ALockThatCannotBeTakenIsRefusedAsAHeldOneIs) {
    store_days(3);
    const std::string before = read_bytes(save_file());
    const fs::path script = root_ / "settings.script";
    std::ofstream(script) << "frames 20\npress 320 850\nframes 2\npress 500 430\nframes 2\n";
    const fs::path lock = folder_ / data_folder_lock::file_name;
    const fs::path elsewhere = root_ / "elsewhere.lock";
    struct bad_lock {
        std::string name;
        std::function<bool()> make;  // false: this machine cannot make it
        std::string told;
    };
    const auto as_root = [] { return ::geteuid() == 0; };
    const std::vector<bad_lock> cases = {
        {"a folder", [&] { return fs::create_directory(lock); }, "is a folder"},
        {"a link to a lock file elsewhere",
         [&] {
             std::ofstream(elsewhere) << "";
             fs::create_symlink(elsewhere, lock);
             return true;
         },
         "is a link"},
        {"a link to nothing", [&] { fs::create_symlink(root_ / "nothing", lock); return true; }, "is a link"},
        {"a pipe", [&] { return ::mkfifo(lock.c_str(), 0600) == 0; }, "is not a regular file"},
        {"a file of another user",
         [&] {
             std::ofstream(lock) << "";
             return as_root() && ::chown(lock.c_str(), 65534, 65534) == 0;
         },
         "belongs to another user"},
        {"in a folder of another user",
         [&] { return as_root() && ::chown(folder_.c_str(), 65534, 65534) == 0; },
         "belongs to another user"},
    };
    const fs::path errors = root_ / "stderr.txt";
    const auto run_app = [&] {
        std::vector<std::string> args = {PELMORA_APP, "--headless", "--data-dir", folder_.string(),
                                         "--script", script.string()};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? exit_status_of(child) : -1;
    };
    for (const bad_lock& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.make()) {
            std::cout << "not tried here (needs root): " << c.name << "\n";
            continue;
        }
        EXPECT_EQ(run_app(), 1);
        const std::string told = read_bytes(errors);
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(told.find("running without"), std::string::npos) << told;
        EXPECT_EQ(read_bytes(save_file()), before);
        ::chown(folder_.c_str(), ::geteuid(), ::getegid());
        std::error_code ignored;
        fs::remove_all(lock, ignored);
        fs::remove(elsewhere, ignored);
    }
    std::ofstream(lock) << "left by a run that ended\n";
    EXPECT_EQ(run_app(), 0) << read_bytes(errors);
    EXPECT_NE(read_bytes(save_file()), before) << "the run's settings change is saved";
}

// On a read-only disk the lock file already there is locked all the same
// (flock needs no write), so the app reads the save file there; without one
// no lock can be taken, and the app is refused, saying why.
TEST_F(OneWriter, OnAReadOnlyDiskALockFileThereIsStillTaken) {
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    struct unmounted_at_end {
        std::string at;
        ~unmounted_at_end() { ::umount2(at.c_str(), MNT_DETACH); }
    } mounted{folder_.string()};
    const fs::path script = root_ / "look.script";
    std::ofstream(script) << "frames 20\npress 320 750\nframes 2\ndump\n";
    store_days(2);
    std::ofstream(folder_ / data_folder_lock::file_name) << "";
    ASSERT_EQ(::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    const app_run held = run_app_headless(folder_, script, root_);
    EXPECT_EQ(held.status, 0) << held.err;
    EXPECT_NE(held.out.find("\"daysfollowed\":2,"), std::string::npos) << held.out;
    ASSERT_EQ(::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT, "size=64k"), 0);
    fs::remove(folder_ / data_folder_lock::file_name);
    ASSERT_EQ(::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    const app_run refused = run_app_headless(folder_, script, root_);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Read-only file system"), std::string::npos) << refused.err;
}

// With the lock taken away, several stores write the same folder at once
// while a reader looks at the file between their writes: every look finds a
// whole state, never an empty, torn or mixed file.
TEST_F(OneWriter, WithoutTheLockConcurrentSavesLeaveAWholeFileEveryTime) {
    store_days(2);
    constexpr int writers = 3;
    std::vector<pid_t> children;
    for (int i = 0; i < writers; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(60);
            ini_file_store store(folder_);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            while (std::chrono::steady_clock::now() < until) {
                // The next unit's number and the unit itself in one access,
                // so each file written is the whole state after its unit.
                save_unit file(store);
                run_unit(store, static_cast<long>(file.read_number("save1", "Unit", 0)) + 1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    long looks = 0, bad = 0, last_unit = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1400);
    const fs::path look_folder = root_ / "look";
    fs::create_directories(look_folder);
    while (std::chrono::steady_clock::now() < until) {
        // One read of the bytes, checked apart from the folder the writers use.
        std::ofstream(look_folder / "savedata.ini", std::ios::binary | std::ios::trunc)
            << read_bytes(save_file());
        ini_file_store look(look_folder);
        long unit = 0;
        {
            save_unit file(look);
            unit = static_cast<long>(file.read_number("save1", "Unit", 0));
        }
        const std::string mismatch = unit == 0 ? "no Unit: an empty or torn file" : state_mismatch(look, unit);
        ++looks;
        if (!mismatch.empty() && ++bad <= 3) ADD_FAILURE() << "look " << looks << ": " << mismatch;
        last_unit = std::max(last_unit, unit);
    }
    for (pid_t child : children) EXPECT_EQ(exit_status_of(child), 0);
    ini_file_store fresh(folder_);
    long unit = 0;
    {
        save_unit file(fresh);
        unit = static_cast<long>(file.read_number("save1", "Unit", 0));
    }
    EXPECT_EQ(state_mismatch(fresh, unit), "");
    EXPECT_EQ(bad, 0) << "of " << looks << " looks";
    EXPECT_GT(last_unit, 2 * units_per_day + 20) << "the writers did too little to test anything";
    std::cout << "looks: " << looks << ", bad: " << bad << ", units reached: " << unit << "\n";
}

}  // namespace
}  // namespace pelmora::reliability
