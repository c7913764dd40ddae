/*
 * Runs the reminder and outbox files against real folders on disk. Both hold one JSON object a
 * line. A reminder added replaces a pending one with the same data, and take_due counts the
 * reminders whose time has come, returns the latest and removes their lines, while other lines
 * stay byte for byte. reminder_sweep and line_filter are also tested directly: the sweep finds the
 * numbers of the due lines, and the filter then copies the text without them. A second
 * reminder_file on the same folder stands for the next start of the app.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "frame/date_time.hpp"
#include "platform/sdl/local_files.hpp"

namespace pelmora::desktop {
namespace {

using namespace std::string_literals;

// The folder's name contains the running test's name, so tests of this fixture do not share files,
// and SetUp clears what a stopped run may have left there.
class LocalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pelmora_local_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // getline drops the newline but keeps a carriage return, and it cannot tell whether the last
    // line was ended. Tests that care about the ending use bytes() instead.
    static std::vector<std::string> lines(const std::filesystem::path& file) {
        std::vector<std::string> out;
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    static std::string bytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next line of a test reads it.
    static void put(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    std::filesystem::path dir_;
};

// Plants a well-formed reminder without going through add(), so nothing is replaced on the way.
// The line ending is left to the caller.
std::string reminder_line(double fire, const std::string& body) {
    return nlohmann::json{{"fire", fire}, {"title", "Time to Workout!"}, {"body", body},
                          {"data", "daily_reward"}}
        .dump();
}

TEST_F(LocalFiles, DueRemindersAreTakenOnceAndFutureOnesKept) {
    // Times count in days, so now - 1 is yesterday and now + 2 the day after tomorrow.
    const double now = date_time_from_calendar({2026, 3, 5, 12, 0, 0});
    reminder_file reminders(dir_);
    EXPECT_EQ(reminders.take_due(now).count, 0u);  // no file yet
    // Each of its own data: a reminder replaces one with the same data.
    ASSERT_TRUE(reminders.add({now - 1, "Time to Workout!", "old", "first"}));
    ASSERT_TRUE(reminders.add({now + 2, "Time to Workout!", "future", "second"}));
    ASSERT_TRUE(reminders.add({now, "Time to Workout!", "exactly now", "daily_reward"}));

    // As at the next start-up: a fresh reader of the same folder.
    const due_reminders due = reminder_file(dir_).take_due(now);
    // A reminder is due when its time is at or before now: now - 1 and now itself count, now + 2
    // does not.
    EXPECT_EQ(due.count, 2u);
    EXPECT_EQ(due.latest.body, "exactly now");
    EXPECT_EQ(due.latest.title, "Time to Workout!");
    EXPECT_EQ(due.latest.data, "daily_reward");
    EXPECT_EQ(due.latest.fire_time, now);

    // The other object's look already rewrote the file, so this older one must find nothing
    // either.
    EXPECT_EQ(reminders.take_due(now).count, 0u);
    const auto kept = lines(reminders.file());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("future"), std::string::npos);
    // Besides the number in fire, the line holds the time as ISO text.
    EXPECT_NE(kept[0].find(iso_text(now + 2)), std::string::npos);

    const due_reminders later = reminders.take_due(now + 3);
    EXPECT_EQ(later.count, 1u);
    EXPECT_EQ(later.latest.body, "future");
    EXPECT_TRUE(lines(reminders.file()).empty());
}

// As a phone's scheduler replaces a notification of the same id: what is
// still to come with the same data goes, the rest stays as it was.
TEST_F(LocalFiles, AReminderReplacesTheOneWithTheSameDataAndAResetTakesThemAll) {
    // Its fire time is long past, but without title, body and data it is no reminder. The carriage
    // return at its end must survive each rewrite below.
    const std::string hand_written = "{\"fire\": 1, \"note\": \"not a reminder\"}\r";
    put(dir_ / "reminders.jsonl", hand_written + "\n" + reminder_line(46000, "monday") + "\n");
    reminder_file reminders(dir_);
    // Shares its data with the monday line and so takes its place. The next one has other data and
    // is added beside it, which leaves three lines.
    ASSERT_TRUE(reminders.add({46001, "Time to Workout!", "tuesday", "daily_reward"}));
    ASSERT_TRUE(reminders.add({46001.5, "Something else", "kept", "other"}));
    const std::vector<std::string> after = lines(reminders.file());
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], hand_written);
    EXPECT_NE(after[1].find("tuesday"), std::string::npos);
    EXPECT_NE(after[2].find("kept"), std::string::npos);
    // tuesday is due at exactly 46001, while the one at 46001.5 stays in the file for the reset
    // below to remove.
    const due_reminders due = reminders.take_due(46001);
    EXPECT_EQ(due.count, 1u);
    EXPECT_EQ(due.latest.body, "tuesday");

    ASSERT_TRUE(reminders.add({46003, "Time to Workout!", "thursday", "daily_reward"}));
    ASSERT_TRUE(reminders.cancel_all());
    // Both pending reminders are gone, whatever their data, and the line that is not a reminder
    // remains.
    EXPECT_EQ(bytes(reminders.file()), hand_written + "\n");
    EXPECT_EQ(reminders.take_due(1e9).count, 0u);
    EXPECT_TRUE(reminders.cancel_all());  // nothing left to take
    // A folder that does not exist holds nothing to cancel, which counts as success.
    EXPECT_TRUE(reminder_file(dir_ / "none" / "yet").cancel_all());
}

// Lines the app never writes, each of which it must leave exactly as it is.
TEST_F(LocalFiles, EveryLineThatIsNotADueReminderIsKeptByteForByte) {
    const double now = 46086.5;
    const std::string megabyte(1 << 20, 'x');
    struct line {
        std::string text;  // with its line ending
        bool due;          // a reminder due at now: shown and removed
    };
    // A reminder needs a finite number in fire and strings in title, body and data; a missing or
    // mistyped field makes the line foreign. 1e999 is beyond a double, while 1e300 fits and is
    // merely far off. The megabyte body has the right fields and a past time, yet so long a line
    // is kept too. The s suffix keeps the zero byte inside the binary line. The last entry lacks
    // its closing brace and its newline, and must gain neither.
    const std::vector<line> cases = {
        {reminder_line(now - 3, "three days ago") + "\n", true},
        {R"({"fire":46000,"title":5,"body":"b","data":"d"})" "\n", false},
        {R"({"fire":46000,"title":"t","body":null,"data":"d"})" "\n", false},
        {R"({"fire":46000,"title":"t","body":"b","data":["daily_reward"]})" "\n", false},
        {R"({"fire":46000,"title":{},"body":"b","data":"d"})" "\n", false},
        {R"({"fire":46000,"body":"b","data":"d"})" "\n", false},  // no title
        {R"({"fire":"46000","title":"t","body":"b","data":"d"})" "\n", false},
        {R"({"fire":null,"title":"t","body":"b","data":"d"})" "\n", false},
        {R"({"fire":1e999,"title":"t","body":"b","data":"d"})" "\n", false},
        {R"({"fire":-1e999,"title":"t","body":"b","data":"d"})" "\n", false},
        {R"({"title":"t","body":"b","data":"d"})" "\n", false},
        {R"([46000,"t","b","d"])" "\n", false},
        {"{not json\n", false},
        {"\"fire\"\n", false},
        {"\n", false},
        {"\r\n", false},
        {"\x01\xff\xfe binary \x00 junk\n"s, false},
        {reminder_line(1e300, "far future") + "\n", false},
        {reminder_line(-1e300, "long ago") + "\n", true},
        {reminder_line(now - 1, "yesterday, written on Windows") + "\r\n", true},
        {R"({"fire":46000,"title":"t","body":")" + megabyte + R"(","data":"d"})" "\n", false},
        {megabyte + "\n", false},
        {reminder_line(now - 2, "two days ago") + "\n", true},
        {R"({"fire":1,"title":"t","body":"no line ending at the end")", false},
    };
    // The expected file is the same text with the due lines cut out, endings included, in the
    // original order.
    std::string file_text, kept_text;
    std::size_t due_count = 0;
    for (const line& c : cases) {
        file_text += c.text;
        if (c.due)
            ++due_count;
        else
            kept_text += c.text;
    }
    reminder_file reminders(dir_);
    put(reminders.file(), file_text);

    const due_reminders due = reminders.take_due(now);
    EXPECT_EQ(due.count, due_count);
    // The latest is chosen by fire time and not by place in the file: now - 1 wins although now -
    // 2 stands further down.
    EXPECT_EQ(due.latest.body, "yesterday, written on Windows");
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text.
    EXPECT_TRUE(bytes(reminders.file()) == kept_text);
    // Nothing more is due, and the file stays as it is.
    EXPECT_EQ(reminder_file(dir_).take_due(now).count, 0u);
    EXPECT_TRUE(bytes(reminders.file()) == kept_text);
}

TEST_F(LocalFiles, ASweepGivesTheSameWhateverPiecesTheFileArrivesIn) {
    const std::string text = reminder_line(5, "due") + "\n" + std::string(5000, '{') + "\n" +
                             reminder_line(50, "later") + "\r\n\nbad\n" + reminder_line(6, "last");
    const std::string kept = std::string(5000, '{') + "\n" + reminder_line(50, "later") + "\r\n\nbad\n";
    // Pieces of one byte split the text at every place, even between a carriage return and its
    // newline. 4096 and 4097 end just short of and just inside a longer line's reach, and
    // text.size() gives it whole.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096},
                              std::size_t{4097}, text.size()}) {
        reminder_sweep sweep(10);
        for (std::size_t at = 0; at < text.size(); at += piece)
            sweep.feed(std::string_view(text).substr(at, piece));
        // The last reminder has no line ending, so only the end of the input can complete it, and
        // this call marks that end.
        sweep.finish();
        EXPECT_EQ(sweep.due().count, 2u) << piece;
        EXPECT_EQ(sweep.due().latest.body, "last") << piece;
        EXPECT_EQ(sweep.due_lines(), (std::vector<std::size_t>{0, 5})) << piece;
        EXPECT_EQ(sweep.next_fire(), 50) << piece;
        std::ostringstream out;
        // The filter needs the full list of due lines before its first byte, so the text is gone
        // through twice.
        line_filter filter(sweep.due_lines(), out);
        for (std::size_t at = 0; at < text.size(); at += piece)
            filter.feed(std::string_view(text).substr(at, piece));
        EXPECT_TRUE(out.str() == kept) << piece;
    }
}

// A file whose last line has no line ending (written by hand or by another
// program): what the app appends stands on a line of its own, and the line
// before it stays as it was.
TEST_F(LocalFiles, AnAppendStartsOnALineOfItsOwn) {
    reminder_file reminders(dir_);
    outbox_file outbox(dir_);
    // Its data differs from that of the reminder added below; with the same data the line could be
    // replaced instead of kept.
    const std::string unended_reminder = R"({"fire":1,"title":"t","body":"no line ending","data":"d"})";
    const std::string unended_post = R"({"path":"me/feed","method":"POST","fields":{}})";
    // One row for each file: the text it starts with, the call that appends, and how to get the
    // appended word back out. The lambdas hold references to reminders and outbox, which therefore
    // have to outlive the table.
    const struct {
        std::filesystem::path file;
        std::string unended;
        std::function<bool()> append;
        std::function<std::string(const nlohmann::json&)> appended;
    } cases[] = {
        {reminders.file(), unended_reminder,
         [&] { return reminders.add({2, "Time to Workout!", "appended", "daily_reward"}); },
         [](const nlohmann::json& line) { return line.value("body", ""); }},
        {outbox.file(), unended_post,
         [&] { return outbox.append("me/feed", "POST", {{"message", "appended"}}); },
         [](const nlohmann::json& line) { return line["fields"].value("message", ""); }},
    };
    for (const auto& c : cases) {
        put(c.file, c.unended);
        ASSERT_TRUE(c.append()) << c.file;
        EXPECT_TRUE(bytes(c.file).ends_with("\n")) << c.file;
        const auto written = lines(c.file);
        ASSERT_EQ(written.size(), 2u) << c.file;
        EXPECT_EQ(written[0], c.unended) << c.file;
        // With exceptions off, a broken line parses to a discarded value, so the check below fails
        // and prints the line instead of the test ending in a throw.
        const auto appended = nlohmann::json::parse(written[1], nullptr, false);
        ASSERT_TRUE(appended.is_object()) << written[1];
        EXPECT_EQ(c.appended(appended), "appended") << c.file;
    }
    // On an empty file nothing comes before the line.
    put(reminders.file(), "");
    ASSERT_TRUE(reminders.add({3, "t", "first", "d"}));
    // A newline put in front without need would show here as the first byte.
    EXPECT_EQ(bytes(reminders.file()).front(), '{');
}

TEST_F(LocalFiles, AChangeMadeOutsideTheAppIsSeenAtTheNextLook) {
    reminder_file reminders(dir_);
    ASSERT_TRUE(reminders.add({100, "t", "future", "d"}));
    // After this look the object has seen only the reminder at 100. If it relied on that memory,
    // it would miss the line added behind its back.
    EXPECT_EQ(reminders.take_due(10).count, 0u);
    { std::ofstream(reminders.file(), std::ios::app) << reminder_line(5, "added by hand") << "\n"; }
    const due_reminders due = reminders.take_due(10);
    EXPECT_EQ(due.count, 1u);
    EXPECT_EQ(due.latest.body, "added by hand");
    ASSERT_TRUE(reminders.add({8, "t", "added by the app", "e"}));
    EXPECT_EQ(reminders.take_due(10).latest.body, "added by the app");
    // Both due reminders were taken in turn, and the one at 100 is left.
    EXPECT_EQ(lines(reminders.file()).size(), 1u);
}

// A folder or a FIFO in the file's place is never opened: opening a FIFO
// would wait for a writer for ever.
TEST_F(LocalFiles, AFileThatIsNotARegularFileIsLeftAlone) {
    reminder_file reminders(dir_);
    outbox_file outbox(dir_);
    // take_due would hang here if it opened the FIFO, so a mistake shows as a test that never
    // ends.
    ASSERT_EQ(::mkfifo(reminders.file().c_str(), 0600), 0);
    std::filesystem::create_directory(outbox.file());
    EXPECT_EQ(reminders.take_due(1e9).count, 0u);
    EXPECT_EQ(reminders.trouble(), "is not a regular file");
    EXPECT_FALSE(reminders.add({1, "t", "b", "d"}));
    EXPECT_FALSE(outbox.append("me/feed", "POST", {}));
    EXPECT_TRUE(std::filesystem::is_fifo(reminders.file()));
    EXPECT_TRUE(std::filesystem::is_directory(outbox.file()));
}

TEST_F(LocalFiles, AFileTooLargeToBeTheAppsIsNotRead) {
    reminder_file reminders(dir_);
    put(reminders.file(), reminder_line(1, "due") + "\n");
    // Growing the file by resize fills it with zero bytes up to one past the limit. Its first line
    // is still a due reminder, so a count of 0 shows that the content was not used.
    std::filesystem::resize_file(reminders.file(), largest_reminder_file + 1);
    EXPECT_EQ(reminders.take_due(10).count, 0u);
    EXPECT_EQ(reminders.trouble(), "is too large to read");
    EXPECT_EQ(std::filesystem::file_size(reminders.file()), largest_reminder_file + 1);
}

// The rewrite goes through a temporary file of its own, as the save file's
// does; one that an app stopped halfway left behind goes at the next start.
TEST_F(LocalFiles, ARewriteLeavesNoTemporaryFileAndKeepsThePermissions) {
    reminder_file reminders(dir_);
    put(reminders.file(), reminder_line(1, "due") + "\n" + reminder_line(99, "later") + "\n");
    std::filesystem::permissions(reminders.file(), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);
    // Named as a rewrite's own temporary would be, with the prefix and an ending, so that
    // remove_stray_temporaries can recognise it.
    const auto stray = dir_ / (temporary_prefix_of(reminders.file()) + "Kil1ed");
    put(stray, "half a file");
    EXPECT_EQ(reminders.take_due(10).count, 1u);
    EXPECT_EQ(bytes(reminders.file()), reminder_line(99, "later") + "\n");
    // A rewrite puts a new file in the old one's place, so the permissions have to be carried
    // over; the defaults could open the file to other users.
    EXPECT_EQ(std::filesystem::status(reminders.file()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(std::filesystem::exists(stray));  // not this look's to remove
    reminders.remove_stray_temporaries();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"reminders.jsonl"});
}

// A link in a side file's place, to a file elsewhere or to nothing, is never
// followed: nothing is read, appended or rewritten through it, the app says
// why, and the link and what it points to stay as they are.
TEST_F(LocalFiles, ASideFileThatIsALinkIsLeftAlone) {
    const auto outside = dir_ / "outside";
    std::filesystem::create_directories(outside);
    const auto target = outside / "elsewhere.jsonl";
    const std::string text = reminder_line(1, "due") + "\n" + reminder_line(99, "later") + "\n";
    // The first round links to a file that holds a due reminder, the second to a name where
    // nothing exists.
    for (const auto& pointed : {target, outside / "nothing.jsonl"}) {
        SCOPED_TRACE(pointed.string());
        const auto data = dir_ / "data";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        put(target, text);
        reminder_file reminders(data);
        outbox_file outbox(data);
        std::filesystem::create_symlink(pointed, reminders.file());
        std::filesystem::create_symlink(pointed, outbox.file());

        EXPECT_EQ(reminders.take_due(10).count, 0u);
        EXPECT_EQ(reminders.trouble(), "is a link, which Pelmora leaves alone");
        EXPECT_FALSE(reminders.add({5, "Time to Workout!", "b", "daily_reward"}));
        EXPECT_EQ(reminders.trouble(), "is a link, which Pelmora leaves alone");
        EXPECT_FALSE(reminders.add({5, "Time to Workout!", "b", "another"}));
        EXPECT_FALSE(reminders.cancel_all());
        std::string why;
        // The outbox gives its reason through an optional pointer, while reminder_file keeps it
        // for trouble().
        EXPECT_FALSE(outbox.append("me/feed", "POST", {{"message", "m"}}, &why));
        EXPECT_EQ(why, "is a link, which Pelmora leaves alone");

        EXPECT_EQ(bytes(target), text);
        // Opening a dangling link for writing would create the file it points to.
        EXPECT_FALSE(std::filesystem::exists(outside / "nothing.jsonl"));
        // The link itself is checked as well, since a rewrite that renames a new file into place
        // would replace the link and leave its target untouched.
        for (const auto& file : {reminders.file(), outbox.file()})
            EXPECT_TRUE(std::filesystem::is_symlink(file) && std::filesystem::read_symlink(file) == pointed);
    }
}

TEST_F(LocalFiles, APostIsOneJsonLineOfPathMethodAndFields) {
    outbox_file outbox(dir_);
    ASSERT_TRUE(outbox.append("me/feed", "POST", {{"message", "I have done \"20\" reps"},
                                                  {"name", "Pelmora"}}));
    ASSERT_TRUE(outbox.append("me/feed", "POST", {}));
    const auto written = lines(outbox.file());
    ASSERT_EQ(written.size(), 2u);
    const auto first = nlohmann::ordered_json::parse(written[0]);
    // ordered_json compares the order of keys too, so path, method and fields must come in this
    // order. The quotes in the message must survive being escaped.
    EXPECT_EQ(first, nlohmann::ordered_json::parse(
                         R"({"path":"me/feed","method":"POST","fields":)"
                         R"({"message":"I have done \"20\" reps","name":"Pelmora"}})"));
    EXPECT_TRUE(nlohmann::ordered_json::parse(written[1])["fields"].empty());
    EXPECT_FALSE(outbox_file(dir_ / "missing" / "folder").append("me/feed", "POST", {}));
}

}  // namespace
}  // namespace pelmora::desktop
