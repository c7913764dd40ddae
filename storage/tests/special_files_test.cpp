// What lies at savedata.ini is not always a plain file the app wrote: a link
// into a synced folder, a device, a pipe, a folder, a file far too large, or
// links planted beside it. None of them may hang the app, fill its memory or
// have a write land anywhere but in the save file itself.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/save_unit.hpp"
#include "storage/data_folder_lock.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/save_notice.hpp"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_bytes(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

class recording_observer final : public save_observer {
public:
    void save_failed(const save_problem& problem) override { failures.push_back(problem); }
    void save_recovered() override { ++recoveries; }

    std::vector<save_problem> failures;
    int recoveries = 0;
};

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("pelmora-special-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        folder_ = root_ / "data";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path file() const { return folder_ / "savedata.ini"; }

    static void write_progress(settings_store& store, double progress) {
        save_unit unit(store);
        unit.write_number("save1", "Progress", progress);
    }
    static double read_progress(settings_store& store) {
        save_unit unit(store);
        return unit.read_number("save1", "Progress", 111);
    }

    fs::path root_;
    fs::path folder_;
};

// Each is refused without reading it: the store runs on the defaults and the
// changes it is given, tells why once, and never writes over what is there.
TEST_F(SpecialFiles, AreRefusedUnreadAndLeftAsTheyAre) {
    struct special {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string cause;
        std::function<bool(const fs::path&)> unchanged;
    };
    const auto is_link_to = [](fs::path target) {
        return [target](const fs::path& f) {
            return fs::is_symlink(f) && fs::read_symlink(f) == target;
        };
    };
    const std::vector<special> cases = {
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "savedata.ini is not a regular file", is_link_to("/dev/zero")},
        {"a link to /dev/urandom", [](const fs::path& f) { fs::create_symlink("/dev/urandom", f); },
         "savedata.ini is not a regular file", is_link_to("/dev/urandom")},
        {"a pipe nobody writes", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "savedata.ini is not a regular file",
         [](const fs::path& f) { return fs::is_fifo(f); }},
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         "savedata.ini is a folder",
         [](const fs::path& f) { return fs::is_directory(f / "inside"); }},
        {"a file of 257 MB",
         [](const fs::path& f) {
             write_bytes(f, "[save1]\nProgress=233\n");
             fs::resize_file(f, 257ull << 20);  // sparse: costs no disk
         },
         "savedata.ini is larger than 256 MB",
         [](const fs::path& f) { return fs::file_size(f) == (257ull << 20); }},
        {"a loop of links",
         [](const fs::path& f) {
             fs::create_symlink("loop", f);
             fs::create_symlink("savedata.ini", f.parent_path() / "loop");
         },
         "savedata.ini is a loop of links",
         [](const fs::path& f) { return fs::read_symlink(f) == "loop"; }},
    };
    for (const special& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.make(file());
        recording_observer observer;
        ini_file_store store(folder_);
        store.set_observer(&observer);

        EXPECT_EQ(read_progress(store), 111);
        write_progress(store, 112);
        write_progress(store, 113);
        EXPECT_EQ(read_progress(store), 113) << "the changes stay in memory";
        EXPECT_TRUE(c.unchanged(file()));
        ASSERT_FALSE(observer.failures.empty());
        EXPECT_EQ(observer.failures[0].what, save_problem::kind::read);
        EXPECT_EQ(save_problem_cause(observer.failures[0].why), c.cause);
        EXPECT_EQ(observer.recoveries, 0);
    }
}

TEST_F(SpecialFiles, LinkedSaveFileStaysALinkAndItsTargetIsReplaced) {
    const fs::path synced = root_ / "synced";
    fs::create_directories(synced);
    const fs::path target = synced / "pelmora.ini";
    for (const fs::path& link : {fs::path("../synced/pelmora.ini"), target}) {
        SCOPED_TRACE(link.string());
        fs::remove(file());
        write_bytes(target, "[save1]\nProgress=121\nTotal=55\n");
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink(link, file());

        ini_file_store store(folder_);
        EXPECT_EQ(read_progress(store), 121);
        write_progress(store, 122);

        ASSERT_TRUE(fs::is_symlink(file()));
        EXPECT_EQ(fs::read_symlink(file()), link);
        EXPECT_EQ(bytes_of(target), "[save1]\nProgress=122\nTotal=55\n");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        for (const fs::path& folder : {folder_, synced})
            for (const auto& item : fs::directory_iterator(folder))
                EXPECT_EQ(item.path().filename().string().find(".tmp-"), std::string::npos)
                    << item.path();
    }

    // A reset empties the target and keeps the link, so the next write lands
    // where the user keeps the file again, also in a later run.
    {
        ini_file_store store(folder_);
        store.delete_file();
        EXPECT_EQ(bytes_of(target), "");
        EXPECT_TRUE(fs::is_symlink(file()));
        EXPECT_EQ(read_progress(store), 111);
    }
    {
        ini_file_store store(folder_);
        EXPECT_EQ(read_progress(store), 111);
        write_progress(store, 112);
    }
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(bytes_of(target), "[save1]\nProgress=112\n");
}

// A save file that is a link to nothing (a synced folder not mounted, a link
// planted to a place of someone else's choosing) is never written through:
// the app neither makes the folders nor the file it names, tells why, and
// keeps the changes in memory.
TEST_F(SpecialFiles, LinkToAFileThatDoesNotExistIsNeverWrittenThrough) {
    const fs::path nowhere = root_ / "nowhere";
    for (const fs::path& target : {nowhere / "deeper" / "pelmora.ini", nowhere / "pelmora.ini"}) {
        SCOPED_TRACE(target.string());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::create_symlink(target, file());
        if (target.parent_path() == nowhere) fs::create_directories(nowhere);
        recording_observer observer;
        {
            ini_file_store store(folder_);
            store.set_observer(&observer);
            EXPECT_EQ(read_progress(store), 111);
            write_progress(store, 112);
            EXPECT_EQ(read_progress(store), 112) << "the change stays in memory";
        }
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(fs::exists(nowhere), target.parent_path() == nowhere) << "no folder is made";
        EXPECT_TRUE(fs::is_symlink(file()) && fs::read_symlink(file()) == target);
        ASSERT_FALSE(observer.failures.empty());
        EXPECT_EQ(save_problem_cause(observer.failures[0].why),
                  "savedata.ini is a link to a file that does not exist");
        fs::remove_all(nowhere);
    }
}

// Today's writes cannot follow a planted link: the one at the name earlier
// versions wrote through, nor any other, since every temporary file is made
// anew under a name no one can know. The next start sweeps the planted link
// away and leaves what it points to alone.
TEST_F(SpecialFiles, PlantedLinksNeverRedirectAWrite) {
    const fs::path victim = root_ / "victim.txt";
    write_bytes(victim, "precious\n");
    fs::create_symlink(victim, folder_ / "savedata.ini.partial");
    fs::create_symlink(victim, folder_ / (temporary_prefix_of(file()) + "guess01"));
    {
        ini_file_store store(folder_);
        for (double progress : {112, 113, 121}) write_progress(store, progress);
    }
    EXPECT_EQ(bytes_of(victim), "precious\n");
    EXPECT_EQ(bytes_of(file()), "[save1]\nProgress=121\n");
    {
        const data_folder_lock start(folder_);
        ASSERT_TRUE(start.taken()) << start.error();
    }
    EXPECT_FALSE(fs::is_symlink(folder_ / "savedata.ini.partial"));
    EXPECT_FALSE(fs::is_symlink(folder_ / (temporary_prefix_of(file()) + "guess01")));
    EXPECT_EQ(bytes_of(victim), "precious\n");
    EXPECT_EQ(bytes_of(file()), "[save1]\nProgress=121\n");
}

TEST_F(SpecialFiles, SecondHolderOfTheFolderIsTurnedAway) {
    const data_folder_lock first(folder_);
    ASSERT_TRUE(first.taken()) << first.error();
    {
        const data_folder_lock second(folder_);
        EXPECT_EQ(second.result(), data_folder_lock::outcome::held_elsewhere);
        EXPECT_NE(second.error().find("already running"), std::string::npos) << second.error();
    }
    // The first still holds it: a third is turned away too.
    EXPECT_FALSE(data_folder_lock(folder_).taken());
}

// Whoever takes the folder sweeps the temporary files that writes of any of
// the app's own files left when they were cut short (a kept copy's among
// them, however large), and nothing else: the kept copies themselves and
// every name that only looks like one of the app's stay.
TEST_F(SpecialFiles, TheHolderSweepsEveryTemporaryOfItsOwnAndNothingElse) {
    const std::vector<std::string> strays = {
        "savedata.ini.tmp-Ab3dEf9h", "savedata.ini.partial",
        "savedata.ini.before-restore.tmp-Qw5rTy7u", "savedata.ini.before-restore-12.tmp-Zx1cVb2n",
        "reminders.jsonl.tmp-Kj4hGf6d", "reminders.jsonl.partial"};
    const std::vector<std::string> kept = {
        "savedata.ini", "savedata.ini.before-restore", "savedata.ini.before-restore-1",
        "savedata.ini.before-restore-12", "savedata.ini.before-restore-x.tmp-Ab3dEf9h",
        "my-savedata.ini.tmp-Ab3dEf9h", "notes.tmp-Ab3dEf9h", "outbox.jsonl", "reminders.jsonl"};
    for (const std::string& name : strays) write_bytes(folder_ / name, "torn");
    fs::resize_file(folder_ / "savedata.ini.before-restore.tmp-Qw5rTy7u", 2u << 20);
    for (const std::string& name : kept) write_bytes(folder_ / name, "[save1]\nDay=1\n");
    {
        const data_folder_lock start(folder_);
        ASSERT_TRUE(start.taken()) << start.error();
    }
    for (const std::string& name : strays) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(bytes_of(folder_ / name), "[save1]\nDay=1\n") << name;
}

// A lock file left by an earlier run that no process holds is simply taken.
TEST_F(SpecialFiles, AStaleLockIsTakenOver) {
    write_bytes(folder_ / data_folder_lock::file_name, "12345\n");
    const data_folder_lock start(folder_);
    EXPECT_TRUE(start.taken()) << start.error();
}

// The user is told once for each run of failures, in words that name the cause.
TEST(SaveNotice, TellsOncePerRunOfFailuresAndNamesTheCause) {
    struct shown_messages final : message_box {
        void show_message(std::string_view text) override { shown.emplace_back(text); }
        void debug_log(std::string_view) override {}
        std::vector<std::string> shown;
    } messages;
    int reports = 0;
    save_notice notice(messages, [&](const save_problem&, const std::string&) { ++reports; });

    const save_problem full{save_problem::kind::write, std::make_error_code(std::errc::no_space_on_device)};
    notice.save_failed(full);
    notice.save_failed(full);
    notice.save_failed({save_problem::kind::write, std::make_error_code(std::errc::read_only_file_system)});
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Your progress could not be saved: the disk is full.");
    notice.save_recovered();
    notice.save_failed({save_problem::kind::read, std::make_error_code(std::errc::is_a_directory)});
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1],
              "Your saved progress could not be read: savedata.ini is a folder. It is left as it "
              "is, and nothing is saved over it.");
    EXPECT_EQ(reports, 4);

    const struct {
        std::error_code why;
        std::string cause;
    } causes[] = {
        {std::error_code(EDQUOT, std::generic_category()), "the disk is full"},
        {std::make_error_code(std::errc::read_only_file_system), "the disk is read-only"},
        {std::make_error_code(std::errc::permission_denied),
         "Pelmora is not allowed to use its data folder"},
        {std::make_error_code(std::errc::no_such_file_or_directory), "its data folder is missing"},
        {std::make_error_code(std::errc::io_error), "the disk reported an error"},
        {make_error_code(save_file_error::storage_full), "the browser's storage for this page is full"},
        {std::make_error_code(std::errc::file_too_large), "file too large"},
    };
    for (const auto& c : causes) EXPECT_EQ(save_problem_cause(c.why), c.cause) << c.why.message();
}

// A store tells its observer of each failure and of the write that ends them.
TEST_F(SpecialFiles, StoreReportsFailuresAndTheWriteThatEndsThem) {
    recording_observer observer;
    ini_file_store store(folder_);
    store.set_observer(&observer);
    write_progress(store, 112);
    EXPECT_TRUE(observer.failures.empty());

    // A plain file where the data folder was: nothing can be written there.
    fs::remove_all(folder_);
    write_bytes(folder_, "not a folder");
    write_progress(store, 113);
    write_progress(store, 121);
    ASSERT_EQ(observer.failures.size(), 2u);
    EXPECT_EQ(observer.failures[0].what, save_problem::kind::write);
    EXPECT_EQ(save_problem_cause(observer.failures[0].why), "its data folder is missing");
    EXPECT_EQ(observer.recoveries, 0);
    fs::remove(folder_);
    fs::create_directories(folder_);
    write_progress(store, 122);
    EXPECT_EQ(observer.recoveries, 1);
    EXPECT_EQ(bytes_of(file()), "[save1]\nProgress=122\n");
    EXPECT_EQ(observer.failures.size(), 2u);
}

}  // namespace
}  // namespace pelmora
