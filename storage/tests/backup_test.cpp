// A restore checks the backup before anything changes, refuses what is no
// save file with the reason, and otherwise replaces the file while keeping
// the one it replaced, so no restore loses a history.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "frame/save_unit.hpp"
#include "storage/backup.hpp"
#include "storage/ini_file_store.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/memory_files.hpp"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

// Consistent in itself: Day=2 matches the entries 0 and 1, and Total=49 is 21 + 28.
constexpr std::string_view current_file =
    "[save1]\nFirsttime=0\nProgress=212\nDay=2\nTotal=49\n\n[Date]\n0=3/3/2026\n1=5/3/2026\n\n"
    "[Dailytotal]\n0=21\n1=28\n";
// Progress, Day and the date under 0 all differ from current_file, and there is no entry 1, so a
// single read tells which of the two files is in place.
constexpr std::string_view good_backup =
    "[save1]\nFirsttime=0\nProgress=333\nDay=1\n\n[Date]\n0=1/1/2025\n\n[Dailytotal]\n0=90\n";

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file when
// the function returns. Binary mode and the view's own length keep line ends and zero bytes as
// given.
void write_bytes(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(BackupCheck, TakesWhatTheAppAndAPersonWrite) {
    // Between them the cases hold a byte order mark, CRLF line ends, spaces around names and
    // values, both comment signs, a comment after a section header, a letter outside ASCII, and a
    // lone header without a line end.
    const std::string_view good[] = {
        current_file,
        "\xEF\xBB\xBF[save1]\r\nDay = 1\r\n; a note\r\n\r\n[Date]\r\n0 = 1/1/2026\r\n",
        "# kept by hand\n[ save1 ] ; the programme\nProgress=111\nName = Zoë\n",
        "[save1]",
    };
    for (const std::string_view bytes : good) EXPECT_EQ(backup_problem(bytes), std::nullopt) << bytes;
}

TEST(BackupCheck, NamesWhatIsWrong) {
    struct bad_case {
        std::string bytes;
        std::string told;
    };
    // The ELF literal is split because E would otherwise be read as a further hex digit of \x7F,
    // and its length of 10 is given because the text would else end at the first zero byte. The
    // last case is 8 bytes over the limit, the length of its header line.
    const bad_case cases[] = {
        {"", "it is empty"},
        {std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), "it is not a text file: line 1"},
        {"[save1]\nDay=1\n\xFF\xFE\n", "it is not a text file: line 3"},
        {"[save1]\nDay=1\x1B[31m\n", "it is not a text file: line 2"},
        {"[Date]\n0=1/1/2026\n", "it has no [save1] section"},
        {"Day=1\n[save1]\n", "line 1 ('Day=1') holds a key before any [section]"},
        {"[save1]\nshopping: eggs, milk\n", "line 2 ('shopping: eggs, milk') is neither"},
        {"[save1]\n=5\n", "line 2 ('=5') is neither"},
        {"[save1\nDay=1\n", "line 1 ('[save1') is not a [section] line"},
        {"[save1] Day=1\n", "is not a [section] line"},
        {"[save1]\n" + std::string(largest_backup, 'x'), "it is larger than 16 MB"},
    };
    for (const bad_case& c : cases) {
        const auto problem = backup_problem(c.bytes);
        // Stops the test when a bad backup is accepted, since the next line reads the optional.
        ASSERT_TRUE(problem) << c.told;
        EXPECT_NE(problem->find(c.told), std::string::npos) << *problem;
    }
}

class Restore : public ::testing::Test {
protected:
    Restore() {
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the X's.
        char pattern[] = "/tmp/pelmora-restore-XXXXXX";
        folder_ = mkdtemp(pattern);
        // The save file gets a folder of its own below folder_, so backups and other files a test
        // puts in folder_ are not counted among those beside the save file.
        data_ = folder_ / "data";
        fs::create_directories(data_);
    }
    ~Restore() override { fs::remove_all(folder_); }

    fs::path save() const { return data_ / "savedata.ini"; }
    fs::path kept() const { return data_ / "savedata.ini.before-restore-1"; }
    // Every file of the data folder but the save file, by name.
    std::map<std::string, std::string> beside_the_save_file() const {
        std::map<std::string, std::string> found;
        for (const auto& item : fs::directory_iterator(data_)) {
            const std::string name = item.path().filename().string();
            if (name == "savedata.ini") continue;
            // A link is recorded by where it points and not by the bytes behind it, so a link
            // replaced by a plain copy of its target shows up as a change.
            found[name] = item.is_symlink() ? "link to " + fs::read_symlink(item.path()).string()
                                            : reliability::read_bytes(item.path());
        }
        return found;
    }

    fs::path folder_, data_;
};

// Each is refused with its reason, and neither the save file nor anything
// beside it changes.
TEST_F(Restore, RefusesBadBackupsAndLeavesTheFileAsItWas) {
    write_bytes(save(), current_file);
    write_bytes(folder_ / "empty.ini", "");
    // The length of 16 keeps the zero bytes in the middle, at which a plain literal would end.
    write_bytes(folder_ / "junk.ini", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    write_bytes(folder_ / "no_save1.ini", "[Date]\n0=1/1/2026\n");
    {
        // The inner scope closes the stream, so the header line is in the file before resize_file
        // changes its length.
        std::ofstream big(folder_ / "big.ini");
        big << "[save1]\n";
    }
    // Grows the file to 52,428,800 bytes, well over 16 MB. The added bytes read as zeros, which
    // are no text either, so the expected reason also shows that size is what gets reported.
    fs::resize_file(folder_ / "big.ini", 50ull << 20);
    fs::create_directory(folder_ / "a_folder.ini");
    struct bad_file {
        const char* name;
        const char* told;
    };
    const bad_file cases[] = {
        {"empty.ini", "it is empty"},
        {"junk.ini", "it is not a text file"},
        {"no_save1.ini", "it has no [save1] section"},
        {"big.ini", "it is larger than 16 MB"},
        {"a_folder.ini", "it is a folder"},
        {"missing.ini", "there is no such file"},
    };
    for (const bad_file& c : cases) {
        ini_file_store store(data_);
        std::string problem;
        // A backup can be refused at two stages. One that cannot be read gives no bytes and leaves
        // its reason in problem; one that can be read goes on to restore_backup, whose message
        // then holds the reason.
        const auto bytes = read_backup_file(*make_posix_file_layer(), folder_ / c.name, problem);
        const std::string told =
            bytes ? restore_backup(store, *bytes, c.name).message : problem;
        EXPECT_NE(told.find(c.told), std::string::npos) << c.name << ": " << told;
        EXPECT_EQ(reliability::read_bytes(save()), current_file) << c.name;
        EXPECT_TRUE(beside_the_save_file().empty()) << c.name;
    }
}

TEST_F(Restore, PutsTheBackupInPlaceAndKeepsTheFileItReplaced) {
    write_bytes(save(), current_file);
    ini_file_store store(data_);
    {
        save_unit unit(store);
        // Reading before the restore makes the store take in the old file, so the reads after it
        // would show old values if the store went on using what it had.
        EXPECT_EQ(unit.read_number("save1", "Day", 0), 2);
    }
    const std::uint64_t version = store.contents_version();
    const restore_result done = restore_backup(store, good_backup, "pelmora-backup.ini");
    ASSERT_TRUE(done.restored) << done.message;
    EXPECT_TRUE(done.kept_previous);
    EXPECT_EQ(done.message,
              "Restored pelmora-backup.ini. The file it replaced is kept as:\r\n"
              "savedata.ini.before-restore-1");
    EXPECT_EQ(done.kept_as, "savedata.ini.before-restore-1");
    EXPECT_EQ(reliability::read_bytes(save()), good_backup);
    EXPECT_EQ(reliability::read_bytes(kept()), current_file);
    // The same store reads the new file at once.
    save_unit unit(store);
    EXPECT_NE(unit.contents_version(), version);
    EXPECT_EQ(unit.read_number("save1", "Progress", 0), 333);
    EXPECT_EQ(unit.read_text("Date", "0", ""), "1/1/2025");
    // The old file had an entry 1 and the backup has none, so the default shows that the backup
    // replaced the contents and was not merged into them.
    EXPECT_EQ(unit.read_text("Date", "1", "None"), "None");
}

TEST_F(Restore, OnAFreshFolderThereIsNothingToKeep) {
    ini_file_store store(data_);
    const restore_result done = restore_backup(store, good_backup, "b.ini");
    ASSERT_TRUE(done.restored);
    EXPECT_FALSE(done.kept_previous);
    // With no file to keep, the message ends after its first sentence.
    EXPECT_EQ(done.message, "Restored b.ini.");
    EXPECT_EQ(reliability::read_bytes(save()), good_backup);
    EXPECT_FALSE(fs::exists(kept()));
}

TEST_F(Restore, ASaveFileThatCannotBeReadIsNotReplaced) {
    // A folder at the save file's name cannot be read as a file even by root, whom permission bits
    // would not stop.
    fs::create_directory(save());
    ini_file_store store(data_);
    const restore_result done = restore_backup(store, good_backup, "b.ini");
    EXPECT_FALSE(done.restored);
    EXPECT_NE(done.message.find("the current save file cannot be read (savedata.ini is a folder)"),
              std::string::npos)
        << done.message;
    EXPECT_TRUE(fs::is_directory(save()));
}

// The disk refuses writes: the day the store holds in memory, never saved,
// is what the restore keeps; and when even that cannot be kept, nothing is
// replaced.
TEST_F(Restore, KeepsTheChangesTheStoreCouldNotSave) {
    reliability::memory_disk disk;
    disk.put(save(), current_file);
    ini_file_store store(data_, std::make_unique<reliability::memory_files>(disk));
    disk.refuse_writes = true;
    {
        // The unit ends with this scope while writes are refused, so Day=3 stays in the store's
        // memory and the disk still says Day=2.
        save_unit unit(store);
        unit.write_number("save1", "Day", 3);
    }
    const restore_result refused = restore_backup(store, good_backup, "b.ini");
    EXPECT_FALSE(refused.restored);
    EXPECT_NE(refused.message.find("could not be kept as savedata.ini.before-restore-1"),
              std::string::npos)
        << refused.message;
    EXPECT_EQ(disk.text(save()), current_file);

    disk.refuse_writes = false;
    const restore_result done = restore_backup(store, good_backup, "b.ini");
    ASSERT_TRUE(done.restored) << done.message;
    const std::string before = disk.text(kept());
    // Day=3 was never on the disk, so it must come from the store's memory. The date checked next
    // comes from the file, so the kept copy is the whole file with the unsaved change in it.
    EXPECT_NE(before.find("Day=3"), std::string::npos) << before;
    EXPECT_NE(before.find("1=5/3/2026"), std::string::npos) << before;
    EXPECT_EQ(disk.text(save()), good_backup);
    // The store holds no change of its own any more to write over the backup.
    {
        save_unit unit(store);
        // A new change makes the store write the file again. Had it kept its old contents,
        // Progress=212 would come back in place of the backup's 333.
        unit.write_number("save1", "Total", 1);
    }
    EXPECT_NE(disk.text(save()).find("Progress=333"), std::string::npos);
}

// The real disk, but for the save file itself, whose writes fail while
// `failing` is set: a restore then fails at its last step.
class save_writes_failing final : public file_layer {
public:
    bool failing = false;

    std::optional<std::string> read_whole(const fs::path& file, std::error_code& error) override {
        return real_->read_whole(file, error);
    }
    file_stamp stat(const fs::path& file) override { return real_->stat(file); }
    std::error_code write_atomically(const fs::path& file, std::string_view contents) override {
        // Compares the whole file name, so savedata.ini.before-restore-1 is still written. The
        // kept copy is thus made and just the replacement of the save file fails, with the old
        // file untouched.
        if (failing && file.filename() == "savedata.ini")
            return std::make_error_code(std::errc::no_space_on_device);
        return real_->write_atomically(file, contents);
    }
    std::error_code remove(const fs::path& file) override { return real_->remove(file); }

private:
    std::unique_ptr<file_layer> real_ = make_posix_file_layer();
};

// Builds a save file with one date and one total for each day. Months have 28 days, so dates stay
// valid, and a year is 12 * 28 = 336 entries. With reps 30, index 0 gives 1/1/2016 and 30, and
// index 3649 gives 10/11/2026 and 30 + 49 = 79.
std::string history_of(int days, int reps) {
    std::string dates = "[Date]\n", totals = "[Dailytotal]\n";
    for (int i = 0; i < days; ++i) {
        dates += std::to_string(i) + "=" + std::to_string(1 + i % 28) + "/" +
                 std::to_string(1 + i / 28 % 12) + "/" + std::to_string(2016 + i / 336) + "\n";
        totals += std::to_string(i) + "=" + std::to_string(reps + i % 50) + "\n";
    }
    return "[save1]\nFirsttime=0\nProgress=232\nDay=" + std::to_string(days) + "\n\n" + dates +
           "\n" + totals;
}

// Restores one after another, one of them failing at its last write: every
// file the save file ever was is still in the data folder, no file kept
// beside it ever changes or goes, and the unnumbered copy of earlier
// versions stays as it was.
TEST_F(Restore, EveryRestoreKeepsEveryFileItReplaced) {
    const std::string ten_years = history_of(3650, 30);
    const std::string first = history_of(40, 60), second = history_of(7, 90), third = history_of(2, 20);
    write_bytes(save(), ten_years);
    write_bytes(data_ / "savedata.ini.before-restore", "[save1]\nDay=1\n");
    auto files = std::make_unique<save_writes_failing>();
    // Taken before the pointer is moved into the store. The object itself does not move, so the
    // reference stays good for as long as the store owns it.
    save_writes_failing& disk = *files;
    ini_file_store store(data_, std::move(files));

    std::map<std::string, std::string> kept_before = beside_the_save_file();
    // New files may appear, but each one seen at the previous call must still be there with the
    // same bytes. The snapshot is then renewed, so a copy made by one restore is guarded through
    // the ones that follow.
    const auto nothing_kept_changed = [&](const char* after) {
        const std::map<std::string, std::string> now = beside_the_save_file();
        for (const auto& [name, bytes] : kept_before) {
            const auto found = now.find(name);
            EXPECT_TRUE(found != now.end() && found->second == bytes) << name << " after " << after;
        }
        kept_before = now;
    };
    for (const std::string* backup : {&first, &second}) {
        const restore_result done = restore_backup(store, *backup, "b.ini");
        ASSERT_TRUE(done.restored) << done.message;
        nothing_kept_changed("a restore");
    }
    disk.failing = true;
    // The copy of the current file, which is second at this point, is made before the write that
    // fails, so this attempt leaves a kept copy behind as well.
    EXPECT_FALSE(restore_backup(store, third, "b.ini").restored);
    nothing_kept_changed("a restore that failed");
    disk.failing = false;
    ASSERT_TRUE(restore_backup(store, third, "b.ini").restored);
    nothing_kept_changed("the restore tried again");

    EXPECT_EQ(reliability::read_bytes(save()), third);
    // A multiset, because two kept files can hold the same bytes and both have to count.
    std::multiset<std::string> kept;
    for (const auto& [name, bytes] : beside_the_save_file()) kept.insert(bytes);
    // second is expected twice: once from the restore that failed and once from the one tried
    // again. The other two were each replaced by a single restore that succeeded.
    for (const std::string* was : {&ten_years, &first, &second})
        EXPECT_EQ(kept.count(*was), (was == &second ? 2u : 1u))
            << "the save file that held " << was->size() << " bytes";
    EXPECT_EQ(reliability::read_bytes(data_ / "savedata.ini.before-restore"), "[save1]\nDay=1\n");
}

// A link planted at the name of a kept copy, at the unnumbered one of earlier
// versions or at a numbered one, is passed over and left as it is: the copy
// is made under a name of its own and the file the link points to is never
// written.
TEST_F(Restore, NeverWritesThroughALinkAtAKeptCopysName) {
    // Lies outside the data folder, so a change to it would not show among the files beside the
    // save file and is checked for by itself.
    const fs::path victim = folder_ / "victim.txt";
    write_bytes(victim, "precious\n");
    write_bytes(save(), current_file);
    // Takes the first numbered name too, the one a restore uses when nothing is in the way, so the
    // copy has to go under another.
    for (const char* name : {"savedata.ini.before-restore", "savedata.ini.before-restore-1"})
        fs::create_symlink(victim, data_ / name);
    ini_file_store store(data_);
    const restore_result done = restore_backup(store, good_backup, "b.ini");
    ASSERT_TRUE(done.restored) << done.message;
    EXPECT_EQ(reliability::read_bytes(victim), "precious\n");
    for (const char* name : {"savedata.ini.before-restore", "savedata.ini.before-restore-1"})
        EXPECT_TRUE(fs::is_symlink(data_ / name) && fs::read_symlink(data_ / name) == victim) << name;
    std::size_t copies = 0;
    // Adds 1 for each match. The planted links are recorded as "link to" and their target, so they
    // cannot match, and the one copy counted is a real file.
    for (const auto& [name, bytes] : beside_the_save_file()) copies += bytes == current_file;
    EXPECT_EQ(copies, 1u) << "the file the restore replaced is kept in a file of its own";
}

}  // namespace
}  // namespace pelmora
