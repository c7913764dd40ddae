/*
 * Checks how files are saved to and restored from the documents folder, and what the user is told
 * about it. The fixture joins the file service, the message service and one shared overlay state
 * over a temporary folder, with no window. Tests act on the service, read the outcome by drawing
 * the overlays into a scene and searching its labels, and answer by pressing at button
 * coordinates. The last test stands apart and checks how the documents folder itself is found.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/desktop_files.hpp"
#include "platform/sdl/desktop_services.hpp"
#include "platform/sdl/overlays.hpp"
#include "platform/sdl/snapshot.hpp"
#include "storage/backup.hpp"
#include "tests/support/file_bytes.hpp"

namespace pelmora::desktop {
namespace {

namespace fs = std::filesystem;

class DesktopFiles : public ::testing::Test {
protected:
    DesktopFiles() : messages(shown), files(shown, messages) {
        char pattern[] = "/tmp/pelmora-documents-XXXXXX";
        // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array
        // and not a string literal.
        folder = mkdtemp(pattern);
        // Only the path is set here. The folder does not exist yet, so a test can leave it
        // missing, create it, or put a file in its place.
        files.set_folder(folder / "Documents");
    }
    ~DesktopFiles() override { fs::remove_all(folder); }

    // The text of the message on show, and OK on it.
    std::string take_message() {
        std::string text;
        // The drawing comes before the press, because OK dismisses the message being read. Wrapped
        // lines are separate labels and are joined with spaces, so a phrase broken between words
        // can still be found whole.
        scene drawn = draw_overlays(shown, measure);
        for (const scene_op& op : drawn)
            if (const auto* label = std::get_if<label_op>(&op); label && label->text != "OK")
                text += (text.empty() ? "" : " ") + label->text;
        const area ok = overlays::ok_button();
        shown.press(ok.x + 1, ok.y + 1);
        return text;
    }

    // Every line as wide as its letters, for the overlays' wrapping.
    struct fixed_measure final : text_measure {
        // Ten units a character makes wrapping independent of installed fonts: a 12-character line
        // measures 120.
        double line_width(int, std::string_view line) override { return 10.0 * line.size(); }
        double line_height(int) override { return 20; }
    } measure;
    fs::path folder;
    // Members are constructed in declaration order, and messages takes shown while files takes
    // both, so shown has to stay first and files last.
    overlays shown;
    desktop_messages messages;
    desktop_files files;
};

TEST_F(DesktopFiles, KeepsEachFileUnderANameOfItsOwnAndSaysWhere) {
    files.keep_file("pelmora-backup-2026-03-05.ini", "[save1]\nDay=1\n");
    // The same name again must not overwrite the first file: the second gets -2 before its
    // extension, and both contents are read back below.
    files.keep_file("pelmora-backup-2026-03-05.ini", "[save1]\nDay=2\n");
    const fs::path documents = folder / "Documents";
    EXPECT_EQ(reliability::read_bytes(documents / "pelmora-backup-2026-03-05.ini"), "[save1]\nDay=1\n");
    EXPECT_EQ(reliability::read_bytes(documents / "pelmora-backup-2026-03-05-2.ini"), "[save1]\nDay=2\n");
    const std::string told = take_message();
    EXPECT_NE(told.find("pelmora-backup-2026-03-05.ini"), std::string::npos) << told;
    // The two messages wait in turn, so the first OK brings up the second. The plain name is not a
    // substring of the -2 name, which keeps the two checks distinct.
    EXPECT_NE(take_message().find("pelmora-backup-2026-03-05-2.ini"), std::string::npos);
}

TEST_F(DesktopFiles, AFileThatCannotBeWrittenIsTold) {
    // A regular file at the folder's path makes the write fail whatever the user's permissions,
    // even for root.
    std::ofstream(folder / "Documents") << "a file where the folder should be";
    files.keep_file("pelmora-history-2026-03-05.csv", "day,date,reps\r\n");
    const std::string told = take_message();
    EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
}

TEST_F(DesktopFiles, RestoreTakesTheNewestBackupOnceConfirmed) {
    const fs::path documents = folder / "Documents";
    fs::create_directories(documents);
    std::ofstream(documents / "pelmora-backup-2026-01-01.ini") << "old";
    std::ofstream(documents / "pelmora-backup-2026-03-05 (1).ini") << "[save1]\nDay=3\n";
    std::ofstream(documents / "notes.ini") << "not a backup";
    fs::last_write_time(documents / "pelmora-backup-2026-01-01.ini",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    // By time notes.ini is the newest of the three, an hour ahead, so it can only be passed over
    // for its name. The backup with " (1)" in its name still counts.
    fs::last_write_time(documents / "notes.ini", fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(newest_backup(documents), documents / "pelmora-backup-2026-03-05 (1).ini");

    std::string restored, from;
    // The lambda writes to locals of this test, so it must not be called after the test body ends.
    files.set_restorer([&](const std::string& bytes, const std::string& name) {
        restored = bytes;
        from = name;
    });
    // This only opens the confirmation. The restorer runs from the press on OK, which is why both
    // strings can be checked right after it.
    files.choose_backup();
    ASSERT_TRUE(shown.modal_open());
    // Cancel first: nothing is restored.
    const area cancel = overlays::cancel_button();
    shown.press(cancel.x + 1, cancel.y + 1);
    EXPECT_TRUE(restored.empty());
    files.choose_backup();
    const area ok = overlays::ok_button();
    shown.press(ok.x + 1, ok.y + 1);
    EXPECT_EQ(restored, "[save1]\nDay=3\n");
    EXPECT_EQ(from, "pelmora-backup-2026-03-05 (1).ini");
}

TEST_F(DesktopFiles, RestoreWithoutABackupSaysWhereItLooked) {
    bool called = false;
    files.set_restorer([&](const std::string&, const std::string&) { called = true; });
    // The documents folder was not created in this test, so a missing folder is reported like one
    // without backups.
    files.choose_backup();
    const std::string told = take_message();
    EXPECT_NE(told.find("No backup to restore"), std::string::npos) << told;
    EXPECT_FALSE(called);
}

// The confirmation names the copy the restore will keep, and the message
// after it the copy kept, each on a line of its own that the real fonts
// keep whole, however many copies came before.
TEST_F(DesktopFiles, TheKeptCopyIsNamedOnALineOfItsOwn) {
    const fs::path data = folder / "data";
    fs::create_directories(data);
    std::ofstream(data / "savedata.ini") << "[save1]\nDay=1\n";
    // Copies 1 to 9 are taken, so the next restore would keep its copy as number 10, the name
    // looked for below.
    for (int n = 1; n <= 9; ++n) std::ofstream(data / kept_copy_name(n)) << "kept";
    files.set_data_folder(data);
    fs::create_directories(folder / "Documents");
    std::ofstream(folder / "Documents" / "pelmora-backup-2026-03-05.ini") << "[save1]\nDay=3\n";
    // Line widths come from real fonts here rather than the fixture's fixed measure, since the
    // point is whether a long name fits on one line.
    snapshot fonts(fs::temp_directory_path());
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    // Draws afresh on each call, so it returns the labels of whatever is on show at that moment.
    const auto lines = [&] {
        std::vector<std::string> found;
        for (const scene_op& op : draw_overlays(shown, fonts.drawing()))
            if (const auto* label = std::get_if<label_op>(&op)) found.push_back(label->text);
        return found;
    };
    files.choose_backup();
    std::vector<std::string> shown_lines = lines();
    // std::find compares whole labels, so a name that was wrapped or shares its line with other
    // words fails the check.
    EXPECT_NE(std::find(shown_lines.begin(), shown_lines.end(), "savedata.ini.before-restore-10"),
              shown_lines.end())
        << ::testing::PrintToString(shown_lines);
    const area cancel = overlays::cancel_button();
    shown.press(cancel.x + 1, cancel.y + 1);

    // One digit and five digits try a short and a long name. The line break in the message puts
    // the name on its own line, and wrapping must not split it.
    for (const char* name : {"savedata.ini.before-restore-1", "savedata.ini.before-restore-12345"}) {
        messages.show_message(std::string("Restored pelmora-backup-2026-03-05.ini. The file it replaced "
                                          "is kept as:\r\n") + name);
        shown_lines = lines();
        EXPECT_NE(std::find(shown_lines.begin(), shown_lines.end(), name), shown_lines.end())
            << ::testing::PrintToString(shown_lines);
        // Dismisses this message so that the next pass reads its own.
        take_message();
    }
}

// What the history view keeps is no wider than the save file it comes from.
TEST_F(DesktopFiles, AKeptFileIsNoWiderThanTheSaveFile) {
    const fs::path data = folder / "data";
    fs::create_directories(data);
    std::ofstream(data / "savedata.ini") << "[save1]\nDay=1\n";
    // The save file is set to 0600. Under a common umask of 022 a new file would get 0644, so the
    // check fails unless the mode is carried over.
    fs::permissions(data / "savedata.ini", fs::perms::owner_read | fs::perms::owner_write);
    files.set_data_folder(data);
    files.keep_file("pelmora-backup-2026-03-05.ini", "[save1]\nDay=1\n");
    EXPECT_EQ(fs::status(folder / "Documents" / "pelmora-backup-2026-03-05.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(DocumentsFolder, IsTheOneXdgNamesElseDocumentsInTheHomeFolder) {
    char pattern[] = "/tmp/pelmora-home-XXXXXX";
    const fs::path home = mkdtemp(pattern);
    const char* old_home = std::getenv("HOME");
    const char* old_config = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate what getenv returned. Afterwards the pointers
    // serve only to tell whether a variable was set.
    const std::string saved_home = old_home ? old_home : "";
    const std::string saved_config = old_config ? old_config : "";
    setenv("HOME", home.c_str(), 1);
    // Points the configuration into the temporary home as well, so the user's own user-dirs.dirs
    // cannot affect the result.
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    EXPECT_EQ(documents_folder(), home / "Documents");
    // The XDG half needs the xdg-user-dir tool and is left out where the shell cannot find it.
    if (std::system("command -v xdg-user-dir >/dev/null 2>&1") == 0) {
        fs::create_directories(home / ".config");
        // $HOME is written literally and expanded when the file is read, giving Papers inside the
        // temporary home.
        std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
        EXPECT_EQ(documents_folder(), home / "Papers");
    }
    if (old_home) setenv("HOME", saved_home.c_str(), 1);
    if (old_config) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
}

}  // namespace
}  // namespace pelmora::desktop
