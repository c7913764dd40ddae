// The real app, with its last save failing: a run that ends right after the
// failed write (the set that finishes a training day) tries it once more as
// it ends, so nothing is lost; when that fails too, the user is told and the
// file keeps the whole state it held.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "reliability/support/app_runs.hpp"
#include "tests/support/file_bytes.hpp"

namespace pelmora::reliability {
namespace {

namespace fs = std::filesystem;

const std::string start_file =
    "[save1]\nFirsttime=0\nProgress=111\nTotal=40\nDay=2\nNextworkout=46085.5\n\n"
    "[Date]\n0=3/3/2026\n1=4/3/2026\n\n[Dailytotal]\n0=20\n1=20\n";

// Training, Start today and Done on each set, the rests run out between;
// the run ends on the feedback screen, before any rating. Its saves: a set,
// a set, the day's record, then the third set.
const std::string three_sets =
    "frames 15\npress 320 640\nframes 17\npress 320 750\nframes 16\npress 320 850\n"
    "frames 1816\npress 320 850\nframes 1816\npress 320 850\nframes 2\n";

double total_of(const std::string& file) {
    const std::size_t at = file.find("\nTotal=");
    return at == std::string::npos ? -1 : std::stod(file.substr(at + 7));
}

class LastSave : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("pelmora-last-save-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        std::ofstream(root_ / "day.script") << three_sets;
    }
    void TearDown() override { fs::remove_all(root_); }

    // The run on a fresh folder holding start_file, the given renames onto
    // the save file failing; what the save file holds afterwards.
    std::string run(const std::string& failing, app_run& done) {
        const fs::path folder = root_ / ("data" + std::to_string(++runs_));
        fs::create_directories(folder);
        std::ofstream(folder / "savedata.ini", std::ios::binary) << start_file;
        auto env = recorded_on(folder);
        env.emplace_back("PELMORA_FAIL_SAVE_RENAMES", failing);
        done = run_app_headless(folder, root_ / "day.script", root_, env);
        return read_bytes(folder / "savedata.ini");
    }

    fs::path root_;
    int runs_ = 0;
};

TEST_F(LastSave, AFailedLastSaveIsTriedAgainAsTheRunEnds) {
    app_run healthy, failing;
    const std::string whole = run("", healthy);
    ASSERT_EQ(healthy.status, 0) << healthy.err;
    ASSERT_NE(whole, start_file);
    ASSERT_NE(whole.find("Day=3"), std::string::npos) << whole;

    EXPECT_EQ(run("4", failing), whole) << "the third set's repetitions were lost";
    EXPECT_EQ(failing.status, 0) << failing.err;
    EXPECT_NE(failing.out.find("\"save_failed\""), std::string::npos) << "the user was told of the failure";
}

TEST_F(LastSave, WhenTheLastTryFailsTooTheUserIsToldAndTheFileIsWhole) {
    app_run healthy, failing;
    const std::string whole = run("", healthy);
    const std::string kept = run("4,5", failing);
    EXPECT_EQ(failing.status, 1);
    EXPECT_NE(failing.err.find("Your last changes could not be saved as Pelmora closed: the disk is full."),
              std::string::npos)
        << failing.err;
    // The whole state after the day's record: the day in the history, the
    // total without the third set.
    EXPECT_NE(kept.find("Day=3\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("2=5/3/2026\n"), std::string::npos) << kept;
    EXPECT_LT(total_of(kept), total_of(whole));
    EXPECT_GT(total_of(kept), 40);
}

}  // namespace
}  // namespace pelmora::reliability
