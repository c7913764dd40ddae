// A data folder that is read-only, missing or full must cost nothing later:
// the units run on with the values in memory, the old file stays as it was,
// and the first unit that can write again stores the whole state, the changes
// made meanwhile included.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "reliability/support/training_units.hpp"
#include "storage/ini_file_store.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/memory_files.hpp"

namespace pelmora::reliability {
namespace {

namespace fs = std::filesystem;

// One way for the disk to fail, and how to undo it.
struct failing_disk {
    std::function<std::unique_ptr<ini_file_store>()> make_store;
    std::function<void()> fail;
    std::function<void()> heal;
    std::function<std::optional<std::string>()> file_bytes;  // nothing: no file
    std::function<bool()> has_partial;
};

constexpr long units_before = 2 * units_per_day;
constexpr long units_failing = 2 * units_per_day + 2;

// Two whole days stored, two days and two sets more while writes fail, then
// one unit that can write.
void check_nothing_is_lost(failing_disk& disk, bool file_before = true) {
    auto store = disk.make_store();
    const long first = file_before ? units_before : 0;
    for (long unit = 1; unit <= first; ++unit) run_unit(*store, unit);
    const std::optional<std::string> old_bytes = disk.file_bytes();
    ASSERT_EQ(old_bytes.has_value(), file_before);

    disk.fail();
    long unit = first;
    for (long i = 0; i < units_failing; ++i) {
        run_unit(*store, ++unit);
        ASSERT_EQ(state_mismatch(*store, unit), "") << "the values in memory after unit " << unit;
        ASSERT_EQ(disk.file_bytes(), old_bytes) << "the old file changed at unit " << unit;
    }
    {
        // What a relaunch would find meanwhile: the old file, whatever the
        // failed writes left beside it.
        auto relaunched = disk.make_store();
        EXPECT_EQ(state_mismatch(*relaunched, first), "");
    }

    disk.heal();
    run_unit(*store, ++unit);
    auto relaunched = disk.make_store();
    EXPECT_EQ(state_mismatch(*relaunched, unit), "") << "the first write after the failure";
    EXPECT_FALSE(disk.has_partial());
}

failing_disk memory_disk_failing(memory_disk& disk, std::function<void(memory_disk&)> fail,
                                 std::function<void(memory_disk&)> heal) {
    const fs::path file = fs::path("data") / "savedata.ini";
    return failing_disk{
        [&disk] { return std::make_unique<ini_file_store>("data", std::make_unique<memory_files>(disk)); },
        [&disk, fail] { fail(disk); },
        [&disk, heal] { heal(disk); },
        [&disk, file]() -> std::optional<std::string> {
            if (!disk.has(file)) return std::nullopt;
            return disk.text(file);
        },
        [&disk, file] { return disk.has(memory_files::temporary_of(file)); }};
}

TEST(FailedWrites, RefusedWritesLoseNothing) {
    memory_disk disk;
    auto failing = memory_disk_failing(
        disk, [](memory_disk& d) { d.refuse_writes = true; },
        [](memory_disk& d) { d.refuse_writes = false; });
    check_nothing_is_lost(failing);
    EXPECT_GT(disk.writes_tried, disk.writes_done);
}

// A full disk leaves a torn temporary file behind, which no store may read.
TEST(FailedWrites, FullDiskLosesNothingAndItsTornFileIsNeverRead) {
    // Less than the file needs, down to nothing at all.
    for (std::size_t space : {0, 1, 7, 40, 100}) {
        SCOPED_TRACE("bytes left on the disk: " + std::to_string(space));
        memory_disk disk;
        auto failing = memory_disk_failing(
            disk, [space](memory_disk& d) { d.space_left = space; },
            [](memory_disk& d) { d.space_left.reset(); });
        check_nothing_is_lost(failing);
    }
}

TEST(FailedWrites, UnreadableFileIsNotOverwrittenAndLosesNothing) {
    memory_disk disk;
    auto failing = memory_disk_failing(
        disk, [](memory_disk& d) { d.refuse_reads = d.refuse_writes = true; },
        [](memory_disk& d) { d.refuse_reads = d.refuse_writes = false; });
    auto store = failing.make_store();
    for (long unit = 1; unit <= units_before; ++unit) run_unit(*store, unit);
    const std::string old_bytes = *failing.file_bytes();
    // The file changes on disk (a restore from a backup, say) and then cannot
    // be read: the store has no right to replace what it has not seen.
    disk.put("data/savedata.ini", old_bytes);
    failing.fail();
    disk.refuse_writes = false;
    run_unit(*store, units_before + 1);
    EXPECT_EQ(*failing.file_bytes(), old_bytes);
    failing.heal();
    run_unit(*store, units_before + 2);
    auto relaunched = failing.make_store();
    EXPECT_EQ(state_mismatch(*relaunched, units_before + 2), "");
}

// A reset that cannot delete the file still starts afresh: the old history is
// never read back, and the next write replaces it with the new state alone.
TEST(FailedWrites, ResetThatCannotDeleteStartsAfresh) {
    memory_disk disk;
    auto failing = memory_disk_failing(
        disk, [](memory_disk& d) { d.refuse_removes = true; },
        [](memory_disk& d) { d.refuse_removes = false; });
    auto store = failing.make_store();
    for (long unit = 1; unit <= units_before; ++unit) run_unit(*store, unit);
    failing.fail();
    store->delete_file();
    EXPECT_EQ(state_mismatch(*store, 0), "") << "the reset read the old history back";
    for (long unit = 1; unit <= units_per_day; ++unit) run_unit(*store, unit);
    auto relaunched = failing.make_store();
    EXPECT_EQ(state_mismatch(*relaunched, units_per_day), "");
}

// Real folders -------------------------------------------------------------

class RealFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("pelmora-failing-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        folder_ = root_ / "data";
    }
    void TearDown() override {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }

    failing_disk disk(std::function<void()> fail, std::function<void()> heal) {
        const fs::path file = folder_ / "savedata.ini";
        return failing_disk{[this] { return std::make_unique<ini_file_store>(folder_); },
                            std::move(fail), std::move(heal),
                            [file]() -> std::optional<std::string> {
                                std::error_code error;
                                if (!fs::is_regular_file(file, error)) return std::nullopt;
                                return read_bytes(file);
                            },
                            [file] { return temporaries_beside(file) > 0; }};
    }

    // False (with the reason) where this machine does not let the test mount.
    bool mount_tmpfs(const char* options, std::string& why_not) {
        fs::create_directories(folder_);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options) != 0) {
            why_not = std::strerror(errno);
            return false;
        }
        mounted_ = true;
        return true;
    }

    fs::path root_;
    fs::path folder_;
    bool mounted_ = false;
};

TEST_F(RealFolder, MissingFolderThatCannotBeMadeLosesNothing) {
    // A file where the data folder should be: the folder can be neither found
    // nor made until the file goes.
    const fs::path blocker = folder_;
    auto failing = disk(
        [blocker] {
            fs::remove_all(blocker);
            std::ofstream(blocker) << "not a folder";
        },
        [blocker] { fs::remove(blocker); });
    check_nothing_is_lost(failing, /*file_before=*/false);
}

TEST_F(RealFolder, ReadOnlyFolderLosesNothing) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, whose writes a read-only folder does not stop; "
                        "the read-only mount test covers this here";
    fs::create_directories(folder_);
    auto failing = disk([this] { fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec); },
                        [this] { fs::permissions(folder_, fs::perms::owner_all); });
    check_nothing_is_lost(failing);
}

TEST_F(RealFolder, ReadOnlyMountLosesNothing) {
    std::string why_not;
    if (!mount_tmpfs("size=64k", why_not))
        GTEST_SKIP() << "cannot mount a tmpfs here (" << why_not << ")";
    const std::string where = folder_.string();
    auto failing = disk(
        [where] { ASSERT_EQ(::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0); },
        [where] { ASSERT_EQ(::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT, "size=64k"), 0); });
    check_nothing_is_lost(failing);
}

TEST_F(RealFolder, FullFileSystemLosesNothing) {
    std::string why_not;
    if (!mount_tmpfs("size=64k", why_not))
        GTEST_SKIP() << "cannot mount a size-limited tmpfs here (" << why_not << ")";
    const fs::path filler = folder_ / "filler";
    auto failing = disk(
        [filler] {
            std::ofstream out(filler, std::ios::binary);
            const std::string block(4096, 'x');
            for (int i = 0; i < 64 && out.write(block.data(), block.size()); ++i) out.flush();
        },
        [filler] { fs::remove(filler); });
    check_nothing_is_lost(failing);
}

}  // namespace
}  // namespace pelmora::reliability
