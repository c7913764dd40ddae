/*
 * Tests the INI-backed settings store through real files in a temporary folder. A test typically
 * opens a save_unit on a store, reads or writes through it and lets it go out of scope, since
 * closing the unit is what brings the changes to disk. It then checks the raw bytes of
 * savedata.ini, or reads them back through a second store that shares no memory with the first.
 * Where the disk has to fail or its use has to be counted, the store is given a file layer whose
 * switches the test keeps hold of. That borrowed pointer is good only while the store lives.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frame/save_unit.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

// The real file operations, with switches that make them fail like a full
// disk or an unreadable file, and counters of what reached the disk.
class switchable_files final : public file_layer {
public:
    // The switches may be flipped in the middle of a test, between units, so one store can go
    // through a failure and its end. Both counters rise before the switch is looked at, so a
    // refused read or write counts too.
    bool fail_writes = false;
    bool fail_reads = false;
    int reads = 0;
    int writes = 0;

    std::optional<std::string> read_whole(const fs::path& file, std::error_code& error) override {
        ++reads;
        // The error is set along with the empty result, so the store can tell a failed read from a
        // file with no contents.
        if (fail_reads) {
            error = std::make_error_code(std::errc::io_error);
            return std::nullopt;
        }
        return real_->read_whole(file, error);
    }
    // Passed through even while fail_reads is set: the store then sees that the file exists but
    // can't get its contents, which differs from a missing file. Not counted either, so the tests
    // put no limit on how often the store looks at the stamp.
    file_stamp stat(const fs::path& file) override { return real_->stat(file); }
    std::error_code write_atomically(const fs::path& file, std::string_view contents) override {
        ++writes;
        // Returns before the real layer is called, so a failed write leaves the old file as it
        // was, byte for byte.
        if (fail_writes) return std::make_error_code(std::errc::no_space_on_device);
        return real_->write_atomically(file, contents);
    }
    std::error_code remove(const fs::path& file) override { return real_->remove(file); }

private:
    std::unique_ptr<file_layer> real_ = make_posix_file_layer();
};

// Gives each test its own data folder, named after the process and the test, so that test runs
// going on at the same time don't meet. For process 4242 it would be
// pelmora-store-4242/SaveFile.LongHistoryReadsBackWhole under the temporary folder.
class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / ("pelmora-store-" + std::to_string(::getpid())) /
                  (std::string(info->test_suite_name()) + "." + info->name());
        // Process ids are reused, so a run that was cut short may have left a folder of the same
        // name. Its save file would break the tests that expect to start from nothing.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // Removes the process folder above folder_, not just the test's own, so no empty parent is
    // left behind. SetUp makes it again for the next test.
    void TearDown() override { fs::remove_all(folder_.parent_path()); }

    fs::path file() const { return folder_ / "savedata.ini"; }

    // Binary mode keeps carriage returns and byte order marks as they are, which the exact
    // comparisons need. A missing file gives an empty text, so tests that care about absence ask
    // fs::exists instead.
    std::string file_text() const {
        std::ifstream in(file(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Another program writing the file, in place (same inode).
    void write_file(std::string_view text) const {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out << text;
    }

    // A store made here starts with nothing in memory. That is why the tests read back through a
    // fresh one: the store that wrote could answer from what it remembers, even if the file were
    // wrong.
    ini_file_store make_store() const { return ini_file_store(folder_); }

    // Hands out a plain pointer to the file layer before ownership moves into the store. The
    // pointer stays usable for as long as the store holds the layer, so it must not be used after
    // the store is gone.
    ini_file_store make_store(switchable_files*& files) const {
        auto owned = std::make_unique<switchable_files>();
        files = owned.get();
        return ini_file_store(folder_, std::move(owned));
    }

    std::vector<std::string> folder_listing() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder_))
            names.push_back(item.path().filename().string());
        return names;
    }

    // Steps on by one character after a match, so overlapping matches count: "aa" is found twice
    // in "aaa". It matches anywhere in the text, also at the end of a longer key.
    static std::size_t occurrences(std::string_view text, std::string_view what) {
        std::size_t count = 0;
        for (std::size_t at = text.find(what); at != std::string_view::npos;
             at = text.find(what, at + 1))
            ++count;
        return count;
    }

    fs::path folder_;
};

TEST_F(SaveFile, NoFileGivesEveryDefaultAndCreatesNothing) {
    auto store = make_store();
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Firsttime", 1), 1);
        EXPECT_EQ(unit.read_number("save1", "Progress", 111), 111);
        EXPECT_EQ(unit.read_number("save1", "Nextworkout", 45123.25), 45123.25);
        EXPECT_EQ(unit.read_text("Date", "0", "None"), "None");
        EXPECT_EQ(unit.read_text("Date", "-1", "None"), "None");
        EXPECT_EQ(unit.read_number("Dailytotal", "-1", 0), 0);
    }
    // Checked after the unit has closed, because closing is when a file would be written. A unit
    // that only read must not leave one holding the defaults.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SaveFile, MissingDataFolderIsCreated) {
    const fs::path nested = folder_ / "deeper" / "data";
    ini_file_store store(nested);
    {
        save_unit unit(store);
        unit.write_number("save1", "Progress", 112);
    }
    EXPECT_TRUE(fs::exists(nested / "savedata.ini"));
    EXPECT_EQ(store.file(), nested / "savedata.ini");
}

TEST_F(SaveFile, UnusableDataFolderKeepsValuesInMemory) {
    // Puts a plain file at the path that the next line passes as the data folder. The save file
    // would have to lie inside that file, which no file system allows, so nothing can be stored.
    write_file("not a folder");
    ini_file_store store(file());
    {
        save_unit unit(store);
        unit.write_number("save1", "Progress", 123);
    }
    // A second unit on the same store: the value must outlive the unit whose write failed, not
    // just be visible inside it.
    save_unit unit(store);
    EXPECT_EQ(unit.read_number("save1", "Progress", 111), 123);
    EXPECT_EQ(file_text(), "not a folder");
}

TEST_F(SaveFile, NumbersReadBackEqualThroughTheFile) {
    // A day number with a time of day as its fraction, about 45361.605845. It has no exact binary
    // form, so a digit lost in the text would show as a different value.
    const double date_time = 45361.0 + 52345.0 / 86400.0;
    const struct {
        std::string_view section;
        std::string_view key;
        double value;
    } cases[] = {
        {"save1", "Progress", 111},     {"save1", "Nextworkout", date_time},
        {"save1", "Total", 0.1},        {"save1", "Day", 1e300},
        {"save1", "Firsttime", -42.75}, {"Dailytotal", "0", 1.0 / 3.0},
        {"Dailytotal", "9", 300},       {"Dailytotal", "-1", -0.000123},
    };
    {
        auto store = make_store();
        // Declared after the store, so it is destroyed first: the unit closes and writes while the
        // store still exists. Swapping the two would leave the unit referring to a dead store.
        save_unit unit(store);
        for (const auto& c : cases) unit.write_number(c.section, c.key, c.value);
    }
    auto fresh = make_store();
    save_unit unit(fresh);
    // The default of -1 is none of the values above, so a key that got lost can't pass as one that
    // was read.
    for (const auto& c : cases)
        EXPECT_EQ(unit.read_number(c.section, c.key, -1), c.value) << c.section << " " << c.key;
}

TEST_F(SaveFile, FileUsesTheCommonLayoutAndShortestNumbers) {
    {
        auto store = make_store();
        save_unit unit(store);
        unit.write_number("save1", "Firsttime", 0);
        unit.write_number("save1", "Progress", 111);
        unit.write_number("save1", "Nextworkout", 0.1);
        unit.write_text("Date", "0", "9/1/2025");
        unit.write_number("Dailytotal", "0", 10);
    }
    // Sections and keys stand in the order they were first written, with a blank line between
    // sections and none after the last.
    EXPECT_EQ(file_text(),
              "[save1]\nFirsttime=0\nProgress=111\nNextworkout=0.1\n\n"
              "[Date]\n0=9/1/2025\n\n[Dailytotal]\n0=10\n");
}

TEST_F(SaveFile, NumberTextIsTheShortestThatReadsBack) {
    EXPECT_EQ(format_number(111), "111");
    EXPECT_EQ(format_number(0.1), "0.1");
    EXPECT_EQ(format_number(1e300), "1e+300");
    EXPECT_EQ(format_number(-5), "-5");
    const double date_time = 45361.60584490741;
    const std::string text = format_number(date_time);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), date_time);
    // The shortest text for this value has 16 digits and a decimal point, 17 characters in all.
    // Padding with further digits would still read back equal, but fail here.
    EXPECT_LE(text.size(), 17u);
}

TEST_F(SaveFile, TextsReadBackEqual) {
    // Each text but the first holds something the lenient reader would otherwise strip or take for
    // syntax: outer blanks, quotes, equals signs, a comment or section start. The empty text must
    // come back as empty and not as the default, which is what an absent key gives.
    const std::string_view texts[] = {"5/3/2024", "", " padded ", "\"quoted\"", "\"half",
                                      "a=b=c", ";not a comment", "[not a section]", "\t"};
    {
        auto store = make_store();
        save_unit unit(store);
        int key = 0;
        for (std::string_view text : texts)
            EXPECT_TRUE(unit.write_text("Date", std::to_string(key++), text));
    }
    auto fresh = make_store();
    save_unit unit(fresh);
    int key = 0;
    for (std::string_view text : texts)
        EXPECT_EQ(unit.read_text("Date", std::to_string(key++), "None"), text);
}

TEST_F(SaveFile, HistoryKeysAreExactTexts) {
    {
        auto store = make_store();
        save_unit unit(store);
        unit.write_text("Date", "9", "1/2/2024");
        unit.write_number("Dailytotal", "9", 48);
    }
    auto fresh = make_store();
    save_unit unit(fresh);
    EXPECT_EQ(unit.read_text("Date", "9", "None"), "1/2/2024");
    EXPECT_EQ(unit.read_number("Dailytotal", "9", 0), 48);
    // The first four have the numeric value 9, so a store that compared keys as numbers, or
    // trimmed the key it is asked for, would find the entry.
    for (std::string_view other : {"09", "9.0", "+9", " 9", "-9"}) {
        EXPECT_EQ(unit.read_text("Date", other, "None"), "None") << other;
        EXPECT_EQ(unit.read_number("Dailytotal", other, 0), 0) << other;
    }
    // Sections keep their keys apart.
    EXPECT_EQ(unit.read_number("save1", "9", -1), -1);
}

TEST_F(SaveFile, SecondWriteReplacesAndTheFileHoldsTheKeyOnce) {
    auto store = make_store();
    {
        // Two writes inside one unit, then a third in a later unit: the key must be replaced both
        // among changes not yet stored and after it has reached the file.
        save_unit unit(store);
        unit.write_number("save1", "Progress", 111);
        unit.write_number("save1", "Progress", 121);
    }
    {
        save_unit unit(store);
        unit.write_number("save1", "Progress", 122);
    }
    EXPECT_EQ(occurrences(file_text(), "Progress="), 1u);
    EXPECT_NE(file_text().find("Progress=122\n"), std::string::npos);
    auto fresh = make_store();
    save_unit unit(fresh);
    EXPECT_EQ(unit.read_number("save1", "Progress", 0), 122);
}

TEST_F(SaveFile, WritesAreInTheFileWhenTheUnitCloses) {
    auto store = make_store();
    {
        save_unit unit(store);
        unit.write_number("save1", "Total", 17);
    }
    // The store is still alive here, so the text can only have come from the closing of the unit,
    // not from the store's own end.
    EXPECT_NE(file_text().find("Total=17"), std::string::npos);
    // An access outside any unit is a unit of its own.
    store.write_number("save1", "Total", 18);
    EXPECT_NE(file_text().find("Total=18"), std::string::npos);
}

TEST_F(SaveFile, ReplaceLeavesNoTemporaryFile) {
    auto store = make_store();
    for (int n = 0; n < 3; ++n) {
        save_unit unit(store);
        unit.write_number("save1", "Day", n);
    }
    // Compares the whole listing, so a leftover under any name fails the test, not just one with a
    // known suffix.
    EXPECT_EQ(folder_listing(), std::vector<std::string>{"savedata.ini"});
}

TEST_F(SaveFile, FailedWriteKeepsTheOldFileAndTheNextWriteStoresEverything) {
    // Goes through a full disk in steps: a good write, a failed one, a foreign edit meanwhile, a
    // unit that only reads, and at last a write that succeeds. The values 121 and 20 exist only in
    // memory until that last step.
    switchable_files* files = nullptr;
    auto store = make_store(files);
    {
        save_unit unit(store);
        unit.write_number("save1", "Progress", 111);
        unit.write_number("save1", "Total", 10);
    }
    const std::string before = file_text();

    files->fail_writes = true;
    {
        save_unit unit(store);
        unit.write_number("save1", "Progress", 121);
        unit.write_number("save1", "Total", 20);
    }
    EXPECT_EQ(file_text(), before);
    // The disk changing meanwhile does not overwrite the unsaved values.
    write_file("[save1]\nProgress=833\nTotal=999\nDay=5\n");
    {
        // Day reads as 0 although the file now says 5: while changes are unsaved, the store keeps
        // its own state whole and doesn't mix in the newer file.
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Progress", 0), 121);
        EXPECT_EQ(unit.read_number("save1", "Total", 0), 20);
        EXPECT_EQ(unit.read_number("save1", "Day", 0), 0);
    }

    // The disk works again, yet a unit that only reads must not use the chance to store the
    // waiting values. They go out with the next write.
    files->fail_writes = false;
    const int writes_before = files->writes;
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Total", 0), 20);
    }
    EXPECT_EQ(files->writes, writes_before) << "a unit that only read wrote";
    {
        // Writes only Day, but the file gets the whole state, so the 121 and 20 from the failed
        // unit arrive with it and replace the foreign 833 and 999.
        save_unit unit(store);
        unit.write_number("save1", "Day", 1);
    }
    auto fresh = make_store();
    save_unit unit(fresh);
    EXPECT_EQ(unit.read_number("save1", "Progress", 0), 121);
    EXPECT_EQ(unit.read_number("save1", "Total", 0), 20);
    EXPECT_EQ(unit.read_number("save1", "Day", 0), 1);
}

TEST_F(SaveFile, UnreadableFileIsNeverReplacedByAPartialState) {
    write_file("[save1]\nProgress=213\n[Date]\n0=1/1/2024\n");
    switchable_files* files = nullptr;
    auto store = make_store(files);
    // Set before the first unit, so the store has never seen the contents. Writing now would
    // replace the file with Total alone and lose Progress and the date.
    files->fail_reads = true;
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Progress", 111), 111);
        unit.write_number("save1", "Total", 40);
    }
    EXPECT_EQ(file_text(), "[save1]\nProgress=213\n[Date]\n0=1/1/2024\n");

    files->fail_reads = false;
    {
        // Once the file can be read, its contents are joined with the change made meanwhile: 213
        // comes from the file, 40 from memory.
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Progress", 111), 213);
        EXPECT_EQ(unit.read_number("save1", "Total", 0), 40);
        unit.write_number("save1", "Day", 1);
    }
    auto fresh = make_store();
    save_unit unit(fresh);
    EXPECT_EQ(unit.read_number("save1", "Progress", 0), 213);
    EXPECT_EQ(unit.read_number("save1", "Total", 0), 40);
    EXPECT_EQ(unit.read_text("Date", "0", "None"), "1/1/2024");
}

TEST_F(SaveFile, LineBreakInTextIsRefused) {
    auto store = make_store();
    {
        save_unit unit(store);
        unit.write_text("Date", "0", "1/1/2024");
    }
    const std::string before = file_text();
    // The first text would start a new section if it were stored as it is. A carriage return alone
    // is refused as well. Key 0 must keep its old value and key 1, which was never set, must not
    // come into being.
    for (std::string_view bad : {"1/1/2024\n[save1]", "a\rb", "a\r\nb", "\n"}) {
        save_unit unit(store);
        EXPECT_FALSE(unit.write_text("Date", "0", bad));
        EXPECT_FALSE(unit.write_text("Date", "1", bad));
        EXPECT_EQ(unit.read_text("Date", "0", "None"), "1/1/2024");
        EXPECT_EQ(unit.read_text("Date", "1", "None"), "None");
    }
    EXPECT_EQ(file_text(), before);
}

TEST_F(SaveFile, NamesThatCannotStandInTheFileAreRefused) {
    auto store = make_store();
    {
        save_unit unit(store);
        unit.write_number("save1", "Progress", 112);
        // Stored unchecked, this key would become two lines, Total=5 and Day=7. The bracket in the
        // next name would end the section header early.
        EXPECT_FALSE(unit.write_text("save1", "Total=5\nDay", "7"));
        EXPECT_FALSE(unit.write_text("sa]ve", "Total", "7"));
        // An empty key gives a line the reader skips, and one in brackets looks like a section
        // header. Nothing is checked at these two calls; their refusal shows in the file text
        // below.
        unit.write_number("save1", "", 3);
        unit.write_number("save1", "[Date]", 3);
    }
    EXPECT_EQ(file_text(), "[save1]\nProgress=112\n");
}

TEST_F(SaveFile, LenientReaderOfHandEditedFiles) {
    // Pairs a file text with the number Progress must give, where -1 is the default and means not
    // found or not usable. A number has to fill the whole value and be finite: 112abc has a rest,
    // and 1e999 is beyond the range of a double. A key above the first header, or below a header
    // with no closing bracket, is not in save1.
    const struct {
        std::string_view file;
        double progress;
    } cases[] = {
        {"[save1]\nProgress=\"112\"\n", 112},
        {"[save1]\nProgress =   113  \n", 113},
        {"  [ save1 ]  \r\nProgress\t=\t121\t\r\n", 121},
        {"\xEF\xBB\xBF[save1]\nProgress=122\n", 122},
        {"[save1]\nProgress=111\nProgress=123\n", 123},
        {"[save1]\nno equals sign here\n; a comment\n# another\n=5\nProgress=131\n", 131},
        {"[save1]\nProgress=abc\n", -1},
        {"[save1]\nProgress=NaN\n", -1},
        {"[save1]\nProgress=inf\n", -1},
        {"[save1]\nProgress=1e999\n", -1},
        {"[save1]\nProgress=\n", -1},
        {"[save1]\nProgress=112abc\n", -1},
        {"[save1]\nProgress=\"\"\n", -1},
        {"Progress=112\n[save1]\nDay=3\n", -1},
        {"[save1\nProgress=112\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write_file(c.file);
        auto store = make_store();
        {
            save_unit unit(store);
            EXPECT_EQ(unit.read_number("save1", "Progress", -1), c.progress);
        }
        // Reading must not tidy the file: quotes, blanks, comments and duplicates stay until
        // something is written.
        EXPECT_EQ(file_text(), c.file) << "reading changed the file";
    }
}

TEST_F(SaveFile, DuplicateKeyIsWrittenOnceWithItsLastValue) {
    write_file("[save1]\nTotal=5\nProgress=111\nTotal=9\n[Date]\n0=1/1/2024\n[save1]\nDay=2\n");
    auto store = make_store();
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Total", 0), 9);
        EXPECT_EQ(unit.read_number("save1", "Day", 0), 2);
        unit.write_number("save1", "Progress", 112);
    }
    // Total keeps the place of its first line but takes the value of its last, 9. The second save1
    // block is joined to the first, so Day follows Progress and comes before Date.
    EXPECT_EQ(file_text(), "[save1]\nTotal=9\nProgress=112\nDay=2\n\n[Date]\n0=1/1/2024\n");
}

TEST_F(SaveFile, KeyBeforeAnySectionSurvivesARewrite) {
    write_file("Stray=7\n[save1]\nDay=2\n");
    auto store = make_store();
    {
        save_unit unit(store);
        unit.write_number("save1", "Day", 3);
    }
    EXPECT_EQ(file_text(), "Stray=7\n\n[save1]\nDay=3\n");
    auto fresh = make_store();
    save_unit unit(fresh);
    // Keys above the first header belong to the section with the empty name. On a rewrite they
    // must come first and without a header, or they would fall into another section.
    EXPECT_EQ(unit.read_number("", "Stray", 0), 7);
    EXPECT_EQ(unit.read_number("save1", "Stray", 0), 0);
}

// Hand-edited files that the store once rewrote into something it then read
// differently: every rewrite must read back as the state it was written from.
TEST_F(SaveFile, RewriteOfOddHandEditsReadsBackTheSame) {
    // A file text, and one entry in it with the value that must be read both before and after the
    // rewrite.
    struct odd_file {
        const char* text;
        const char* section;
        const char* key;
        const char* value;
    };
    const odd_file files[] = {
        // A line that ended in two carriage returns.
        {"[save1]\nName=a\r\r\n", "save1", "Name", "a"},
        // A key beginning with a byte order mark, before any section but not
        // at the start of the file.
        {"\nKey=1\n\xEF\xBB\xBF[save1]=2\n[save1]\nDay=4\n", "save1", "Day", "4"},
    };
    for (const odd_file& odd : files) {
        SCOPED_TRACE(odd.text);
        write_file(odd.text);
        auto store = make_store();
        std::string before;
        {
            // Reads the odd entry, then writes an unrelated key, which makes the store write out
            // everything it understood of the file.
            save_unit unit(store);
            before = unit.read_text(odd.section, odd.key, "absent");
            unit.write_number("save1", "Total", 9);
        }
        EXPECT_EQ(before, odd.value);
        const std::string written = file_text();
        auto fresh = make_store();
        {
            save_unit unit(fresh);
            EXPECT_EQ(unit.read_text(odd.section, odd.key, "absent"), odd.value);
            EXPECT_EQ(unit.read_number("save1", "Total", 0), 9);
            unit.write_number("save1", "Total", 9);
        }
        // Writing the same value again must give the same bytes: a rewritten file is already in
        // its final form and doesn't drift from one rewrite to the next.
        EXPECT_EQ(file_text(), written);
    }
}

TEST_F(SaveFile, BinaryJunkNeverCrashesAndIsNotChangedByReading) {
    // A fixed seed gives the same junk on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string junk(1 << 20, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    // The leading line break ends whatever line the junk left open, so the header starts a line of
    // its own. Being last, this Progress also wins over one the junk might hold by chance.
    junk += "\n[save1]\nProgress=213\n";
    write_file(junk);
    auto store = make_store();
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Progress", 111), 213);
        unit.read_text("Date", "0", "None");
    }
    EXPECT_EQ(file_text(), junk);
    {
        // Now the junk goes through a rewrite: whatever the reader took from it as keys and values
        // must be written so that Progress can still be found.
        save_unit unit(store);
        unit.write_number("save1", "Progress", 221);
    }
    auto fresh = make_store();
    save_unit unit(fresh);
    EXPECT_EQ(unit.read_number("save1", "Progress", 111), 221);
}

TEST_F(SaveFile, FiftyMegabyteFileIsReadAndLeftAlone) {
    // The one value asked for comes first, so it has to survive more than 50 MB of lines that are
    // not entries.
    std::string big = "[save1]\nProgress=312\n[Date]\n";
    const std::string line = "this line holds no equals sign and goes on for a while .......\n";
    while (big.size() < 50u * 1024 * 1024) big += line;
    // Ends with a single line of 1 MiB and no line break, for a reader that works line by line.
    big += std::string(1 << 20, 'x');
    write_file(big);
    auto store = make_store();
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Progress", 111), 312);
    }
    // Comparing the size spares reading the whole file back.
    EXPECT_EQ(fs::file_size(file()), big.size());
}

TEST_F(SaveFile, AnotherProgramsEditIsSeen) {
    auto store = make_store();
    {
        save_unit unit(store);
        unit.write_number("save1", "Progress", 111);
    }
    // The new text is one character longer than the old, so the change can be seen even if both
    // writes get the same file time.
    write_file("[save1]\nProgress=7333\n");
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Progress", 0), 7333);
    }
    // A replace by rename, as another copy of this store would do it.
    {
        auto other = make_store();
        save_unit unit(other);
        unit.write_number("save1", "Progress", 832);
    }
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Progress", 0), 832);
    }
    // With the file gone, the store must fall back to the defaults and not go on answering with
    // the 832 it last read.
    fs::remove(file());
    save_unit unit(store);
    EXPECT_EQ(unit.read_number("save1", "Progress", 111), 111);
}

TEST_F(SaveFile, UnitsReadTheDiskOnlyWhenItChanged) {
    switchable_files* files = nullptr;
    auto store = make_store(files);
    {
        save_unit unit(store);
        unit.write_number("save1", "Total", 5);
    }
    // Taken after the first unit, so that only what the loop adds is compared, however many reads
    // opening the store needed.
    const int reads = files->reads;
    const int writes = files->writes;
    // A hundred units with 20 row lookups each, as in an app drawing a page frame by frame: 2000
    // lookups, most of them for absent keys, without one read of the file.
    for (int frame = 0; frame < 100; ++frame) {
        save_unit unit(store);
        for (int row = 0; row < 20; ++row) unit.read_text("Date", std::to_string(row), "None");
        EXPECT_EQ(unit.read_number("save1", "Total", 0), 5);
    }
    EXPECT_EQ(files->reads, reads);
    EXPECT_EQ(files->writes, writes);
    write_file("[save1]\nTotal=6666\n");
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Total", 0), 6666);
    }
    EXPECT_EQ(files->reads, reads + 1);
}

TEST_F(SaveFile, DeleteRemovesTheFileAndForgetsEverything) {
    auto store = make_store();
    // Deleting when there is no file must do no harm. The same is tried again further down, right
    // after a delete.
    store.delete_file();
    EXPECT_FALSE(fs::exists(file()));
    {
        save_unit unit(store);
        unit.write_number("save1", "Day", 4);
        unit.write_text("Date", "0", "2/2/2024");
    }
    store.delete_file();
    EXPECT_FALSE(fs::exists(file()));
    {
        save_unit unit(store);
        EXPECT_EQ(unit.read_number("save1", "Day", 0), 0);
        EXPECT_EQ(unit.read_text("Date", "0", "None"), "None");
    }
    store.delete_file();
    {
        save_unit unit(store);
        unit.write_number("save1", "Firsttime", 0);
    }
    // Only the new key may be there. Day or the date coming back would mean that the delete
    // removed the file but kept the values in memory.
    EXPECT_EQ(file_text(), "[save1]\nFirsttime=0\n");
}

TEST_F(SaveFile, LongHistoryReadsBackWhole) {
    constexpr int days = 100000;
    auto store = make_store();
    {
        save_unit unit(store);
        // Dates run from day 1 to 28 and totals from 10 to 300, so neighbouring entries differ and
        // a shifted row is noticed. For 12345 the date is 26/3/2024 and the total 133.
        for (int day = 0; day < days; ++day) {
            const std::string key = std::to_string(day);
            unit.write_text("Date", key, std::to_string(day % 28 + 1) + "/3/2024");
            unit.write_number("Dailytotal", key, day % 291 + 10);
        }
        unit.write_number("save1", "Day", days);
    }
    auto fresh = make_store();
    save_unit unit(fresh);
    EXPECT_EQ(unit.read_number("save1", "Day", 0), days);
    for (int day : {0, 1, 9, 12345, days - 1}) {
        const std::string key = std::to_string(day);
        EXPECT_EQ(unit.read_text("Date", key, "None"), std::to_string(day % 28 + 1) + "/3/2024");
        EXPECT_EQ(unit.read_number("Dailytotal", key, 0), day % 291 + 10);
    }
    // The key just past the last day written, 100000, must be absent.
    EXPECT_EQ(unit.read_text("Date", std::to_string(days), "None"), "None");
}

}  // namespace
}  // namespace pelmora
