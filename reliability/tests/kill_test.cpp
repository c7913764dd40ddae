// The phone may kill the app at any moment, also in the middle of writing the
// save file. A child process runs training-day units in a loop on a real data
// folder while this process kills it at random moments; after every kill a
// fresh store must find a whole state in the file: the one before the unit that
// was running or the one after it, never a torn, empty or mixed file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "reliability/support/training_units.hpp"
#include "storage/data_folder_lock.hpp"
#include "storage/ini_file_store.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/memory_files.hpp"

namespace pelmora::reliability {
namespace {

namespace fs = std::filesystem;

// What one store left on disk after running units 1 ... n without a break,
// for comparing the killed runs' files byte for byte.
class reference_file {
public:
    const std::string& after(long units) {
        if (!run_ || units < run_->done) run_ = std::make_unique<run>();
        while (run_->done < units) run_unit(run_->store, ++run_->done);
        text_ = run_->disk.text(run_->store.file());
        return text_;
    }

private:
    struct run {
        memory_disk disk;
        ini_file_store store{"ref", std::make_unique<memory_files>(disk)};
        long done = 0;
    };
    std::unique_ptr<run> run_;
    std::string text_;
};

// Never returns: runs units from the one after the file's own until killed.
[[noreturn]] void run_units_until_killed(const fs::path& folder) {
    // Ends the child should the test die before killing it.
    ::alarm(60);
    ini_file_store store(folder);
    long unit = 0;
    {
        save_unit file(store);
        unit = static_cast<long>(file.read_number("save1", "Unit", 0));
    }
    for (;;) run_unit(store, ++unit);
}

long kills_wanted() {
    if (const char* given = std::getenv("PELMORA_KILLS")) return std::atol(given);
    return 300;
}

TEST(KillAtAnyMoment, EveryKillLeavesAWholeStateInTheFile) {
    const fs::path folder = fs::temp_directory_path() / ("pelmora-kill-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path save_file = folder / "savedata.ini";

    // How long one unit takes on this disk, so the kills spread over many units.
    long unit_micros = 0;
    {
        const fs::path timing = folder / "timing";
        ini_file_store store(timing);
        const auto start = std::chrono::steady_clock::now();
        for (long unit = 1; unit <= 50; ++unit) run_unit(store, unit);
        const auto per_unit = (std::chrono::steady_clock::now() - start) / 50;
        unit_micros = std::max<long>(
            100, std::chrono::duration_cast<std::chrono::microseconds>(per_unit).count());
        std::cout << "one unit takes " << unit_micros << " us\n";
        fs::remove_all(timing);
    }

    const long kills = kills_wanted();
    std::mt19937_64 random(20240611);
    // Mostly short lives, so the child is often killed while it starts or in
    // its first units; now and then a longer one, so the history grows.
    std::uniform_int_distribution<long> short_life(0, 4 * unit_micros);
    std::uniform_int_distribution<long> long_life(4 * unit_micros, 60 * unit_micros);
    reference_file reference;
    long bad_files = 0;
    long partial_left = 0;
    long went_back = 0;
    long last_unit = 0;
    long units_seen_to_advance = 0;

    for (long kill = 0; kill < kills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) run_units_until_killed(folder);
        const long micros = random() % 5 == 0 ? long_life(random) : short_life(random);
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself, status " << status;

        // What the next start does: it sweeps the killed write's temporary away.
        if (remove_stray_temporaries(save_file) > 0) ++partial_left;
        ini_file_store fresh(folder);
        long unit = 0;
        {
            save_unit file(fresh);
            unit = static_cast<long>(file.read_number("save1", "Unit", 0));
        }
        if (unit > last_unit) ++units_seen_to_advance;
        if (unit < last_unit) {
            ++went_back;
            ADD_FAILURE() << "kill " << kill << ": the file went back from unit " << last_unit
                          << " to " << unit;
        }
        const std::string mismatch = state_mismatch(fresh, unit);
        const std::string bytes = read_bytes(save_file);
        const bool whole = mismatch.empty() && (unit == 0 ? !fs::exists(save_file)
                                                          : bytes == reference.after(unit));
        if (!whole) {
            ++bad_files;
            ADD_FAILURE() << "kill " << kill << " at unit " << unit << ": " << mismatch
                          << "\nfile:\n" << bytes;
        }
        last_unit = std::max(last_unit, unit);
    }

    ini_file_store last(folder);
    run_unit(last, last_unit + 1);
    EXPECT_EQ(temporaries_beside(save_file), 0) << "a write that ended left its temporary file";
    ini_file_store check(folder);
    EXPECT_EQ(state_mismatch(check, last_unit + 1), "");
    EXPECT_EQ(read_bytes(save_file), reference.after(last_unit + 1));

    std::cout << "kills: " << kills << ", bad files: " << bad_files
              << ", files that went back: " << went_back
              << ", kills that left a temporary file: " << partial_left
              << ", kills after progress: " << units_seen_to_advance
              << ", units reached: " << last_unit << " (" << last_unit / units_per_day
              << " training days)\n";
    EXPECT_GT(last_unit / units_per_day, 10) << "the children did too little to test anything";
    fs::remove_all(folder);
}

// A temporary file that a kill left behind is never taken for the save file:
// not when it holds junk, nor when it holds a plausible newer state; and the
// next app to take the folder sweeps it away, as it does the name that
// earlier versions wrote through.
TEST(KillAtAnyMoment, StrayTemporaryFileIsIgnoredAndSweptAtStart) {
    const fs::path folder =
        fs::temp_directory_path() / ("pelmora-partial-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        ini_file_store store(folder);
        for (long unit = 1; unit <= 12; ++unit) run_unit(store, unit);
    }
    const fs::path save_file = folder / "savedata.ini";
    const std::string before = read_bytes(save_file);
    const std::vector<fs::path> strays = {folder / "savedata.ini.partial",
                                          folder / (temporary_prefix_of(save_file) + "Kil1ed")};
    for (const std::string& stray : {std::string("\0\x01junk[save1", 11),
                                    std::string("[save1]\nUnit=13\nTotal=9999\nDay=99\n"),
                                    std::string()}) {
        SCOPED_TRACE(stray);
        for (const fs::path& file : strays) std::ofstream(file, std::ios::binary) << stray;
        ini_file_store fresh(folder);
        EXPECT_EQ(state_mismatch(fresh, 12), "");
        EXPECT_EQ(read_bytes(save_file), before);
    }
    {
        const data_folder_lock start(folder);
        ASSERT_TRUE(start.taken()) << start.error();
        for (const fs::path& file : strays) EXPECT_FALSE(fs::exists(file)) << file;
    }
    ini_file_store store(folder);
    run_unit(store, 13);
    EXPECT_EQ(temporaries_beside(save_file), 0);
    ini_file_store fresh(folder);
    EXPECT_EQ(state_mismatch(fresh, 13), "");
    fs::remove_all(folder);
}

}  // namespace
}  // namespace pelmora::reliability
