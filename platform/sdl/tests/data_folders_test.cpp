/*
 * Checks which folder is picked for the art and which path is returned for a font file. Each test
 * lays out small folder trees in a temporary directory, passes their paths to the function under
 * test and compares the path it returns. The helpers create what they name and hand back its path,
 * so calling one inside an argument list is what makes that place exist.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sdl/data_folders.hpp"

namespace pelmora::desktop {
namespace {

namespace fs = std::filesystem;

class DataFolders : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pelmora_data_folders_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed skips TearDown, and images/ folders left by it could change which
        // place wins.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A folder laid out as art: images/ inside it.
    fs::path art(const std::string& name) {
        fs::create_directories(dir_ / name / "images");
        return dir_ / name;
    }
    fs::path file(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path;
    }
    fs::path dir_;
};

TEST_F(DataFolders, TheFirstPlaceWithArtWins) {
    const fs::path none = dir_ / "absent";
    // The art() calls run while the table is built, so beside, share and src exist on disk with
    // images/ before the first case is checked. Cases differ only in the paths passed: the fourth
    // gets src because the first two places name the absent folder.
    struct {
        const char* what;
        data_places places;
        fs::path expected;
    } cases[] = {
        {"a chosen folder, even without art", {dir_ / "chosen", art("beside"), art("share"), art("src")},
         dir_ / "chosen"},
        {"beside the executable", {{}, art("beside"), art("share"), art("src")}, dir_ / "beside"},
        {"the installed prefix", {{}, none, art("share"), art("src")}, dir_ / "share"},
        {"a build folder falls back on the checkout", {{}, none, none, art("src")}, dir_ / "src"},
        {"nothing anywhere names the installed place", {{}, none, dir_ / "share2", {}},
         dir_ / "share2"},
    };
    for (const auto& c : cases) EXPECT_EQ(pick_data_folder(c.places), c.expected) << c.what;
}

TEST_F(DataFolders, AFolderWithoutImagesIsPassedOver) {
    fs::create_directories(dir_ / "beside");  // an assets folder with no images/
    EXPECT_EQ(pick_data_folder({{}, dir_ / "beside", art("share"), {}}), dir_ / "share");
}

TEST_F(DataFolders, TheSystemFaceWinsOverTheCopyBesideTheArt) {
    const fs::path system = dir_ / "system";
    const fs::path data = dir_ / "data";
    file(system / "DejaVuSans.ttf");
    file(data / "fonts" / "DejaVuSans.ttf");
    file(data / "fonts" / "DejaVuSansCondensed-Bold.ttf");

    EXPECT_EQ(find_font_file("DejaVuSans.ttf", {system}, data), system / "DejaVuSans.ttf");
    // Only the copy under data/fonts exists for this name, so the search goes on past the system
    // folder.
    EXPECT_EQ(find_font_file("DejaVuSansCondensed-Bold.ttf", {system}, data),
              data / "fonts" / "DejaVuSansCondensed-Bold.ttf");
    // Missing everywhere: the system's path, which the message about it names.
    EXPECT_EQ(find_font_file("DejaVuSans-Bold.ttf", {system}, data), system / "DejaVuSans-Bold.ttf");
}

}  // namespace
}  // namespace pelmora::desktop
