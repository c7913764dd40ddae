#include <gtest/gtest.h>

#include "tests/support/screen_test_support.hpp"

namespace pelmora::testing {
namespace {

// A real day at 331 (17/19/19) rated too easy finishes level 3; the post from
// the level complete screen states what the save file then holds.
TEST(LevelCompletePost, StatesTheLevelAndTheStoredRecord) {
    test_app app(not_launched());
    open_overview_on(app, "[save1]\nFirsttime=0\nProgress=331\nTotal=500\nDay=20\n");
    do_the_workout(app);
    armed_press(app, 320, 850);  // too easy
    ASSERT_EQ(screens(app), one_screen("training_control_6"));

    app.platform().social.set_status(login_status::authorised);
    armed_press(app, 320, 750);  // share
    app.frames(1);

    const auto posts = app.log().named("social_post");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["fields"]["message"],
              "I have finished level 3. I have done a total of 555 reps of abs workout in 21 "
              "training days.");
    EXPECT_EQ(stored_number(app, "save1", "Total"), 555);
    EXPECT_EQ(stored_number(app, "save1", "Day"), 21);
}

}  // namespace
}  // namespace pelmora::testing
