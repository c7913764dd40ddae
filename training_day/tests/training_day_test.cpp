#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/screen_test_support.hpp"

namespace pelmora {
namespace {

using namespace pelmora::testing;

std::string read_script(const std::string& name) {
    std::ifstream file(std::string(PELMORA_SOURCE_DIR) + "/tests/scripts/" + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The same run as the script test, checked where the script's expectations
// cannot reach: counts, and which section holds which key.
TEST(TrainingDay, FirstDayFromNoSaveFileRecordsTheDayOnce) {
    const std::string script = read_script("first_training_day.script");
    ASSERT_FALSE(script.empty());
    test_app app;
    app.run_script(script);
    EXPECT_EQ(screens(app), one_screen("record_control"));
    EXPECT_EQ(app.log().count("ask"), 1u);
    EXPECT_EQ(app.log().count("notify"), 1u);
    EXPECT_EQ(stored_number(app, "save1", "Firsttime"), 0);
    EXPECT_EQ(stored_number(app, "save1", "Progress"), 122);
    EXPECT_EQ(stored_number(app, "save1", "Total"), 21);
    EXPECT_EQ(stored_number(app, "save1", "Day"), 1);
    EXPECT_FALSE(std::isnan(stored_number(app, "save1", "Nextworkout")));
    EXPECT_EQ(section_keys(app, "Date"), std::vector<std::string>{"0"});
    EXPECT_EQ(stored_text(app, "Date", "0"), "5/3/2026");
    EXPECT_EQ(section_keys(app, "Dailytotal"), std::vector<std::string>{"0"});
    EXPECT_EQ(stored_number(app, "Dailytotal", "0"), 21);
    EXPECT_EQ(app.values().total, 21);
    EXPECT_EQ(app.values().daysfollowed, 1);
}

TEST(TrainingDay, TheNextOverviewShowsTheRatedPositionAndTheMenuTheNextDay) {
    test_app app(not_launched());
    reach_feedback(app, "131");
    armed_press(app, 320, 850);  // too easy: level complete
    armed_press(app, 320, 850);  // Continue
    // Back to the menu and into training again, as the record pages lead.
    app.session().app().frame().go_to_room(room::room_start);
    app.frames(1);
    EXPECT_NEAR(app.values().nextworkout, stored_number(app, "save1", "Nextworkout"), 0);
    open_training_room(app);
    app.frames(1);
    EXPECT_EQ(app.values().progress, 211);
    EXPECT_TRUE(app.has_text("Progress of Level 2"));
    EXPECT_EQ(count_text(app, "5x"), 1u);  // 211 is 5/8/8
    EXPECT_EQ(count_text(app, "8x"), 2u);
    EXPECT_EQ(app.values().daysfollowed, 1);
}

}  // namespace
}  // namespace pelmora
