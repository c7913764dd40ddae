#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/rest_cues.hpp"
#include "tests/support/screen_test_support.hpp"

namespace pelmora {
namespace {

using namespace pelmora::testing;

struct heard {
    int shown;  // the countdown's number after the frame, 0 once it is gone
    rest_cue cue;
    bool operator==(const heard&) const = default;
};

void PrintTo(const heard& h, std::ostream* os) {
    *os << "{" << h.shown << ", " << static_cast<int>(h.cue) << "}";
}

class RestCues : public ::testing::Test {
protected:
    RestCues() {
        open_overview_on(app, "[save1]\nFirsttime = 0\nProgress = 111\n");
        start_today(app);
    }
    // Runs frames, watching each, and keeps what was cued with what showed.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            app.frames(1);
            look();
        }
    }
    void press(double x, double y) {
        frames(15);
        app.press(x, y);
        look();
    }
    void look() {
        const rest_cue cue = watch.after_frame(app.session().app().frame().facts_now());
        if (cue == rest_cue::none) return;
        const std::optional<text_op> count = big_number();
        cues.push_back({count ? std::stoi(count->text) : 0, cue});
    }
    std::optional<text_op> big_number() {
        if (screens(app) != one_screen("training_control_3")) return std::nullopt;
        for (const text_op& op : text_ops(app))
            if (op.font == font_big_number) return op;
        return std::nullopt;
    }

    test_app app{not_launched()};
    rest_cue_watch watch;
    std::vector<heard> cues;
};

TEST_F(RestCues, EachOfTheLastThreeSecondsAndTheEndOfTheRest) {
    press(320, 850);  // Done on set 1: a rest of 60
    frames(60 * 30);
    ASSERT_EQ(screens(app), one_screen("training_control_2"));
    EXPECT_EQ(cues, (std::vector<heard>{{3, rest_cue::last_seconds},
                                        {2, rest_cue::last_seconds},
                                        {1, rest_cue::last_seconds},
                                        {0, rest_cue::rest_over}}));
    // Nothing more while the next set is done, nor for the click of a press.
    press(320, 300);
    frames(60);
    EXPECT_EQ(cues.size(), 4u);
}

TEST_F(RestCues, ARestEndedEarlyByContinueIsNotCued) {
    press(320, 850);
    frames(30 * 50);
    press(320, 850);  // Continue with 9 or so to go
    ASSERT_EQ(screens(app), one_screen("training_control_2"));
    frames(120);
    EXPECT_TRUE(cues.empty());

    press(320, 850);  // Done on set 2; Continue as 2 shows
    frames(30 * 58 - 15);
    press(320, 850);
    frames(60);
    EXPECT_EQ(cues, (std::vector<heard>{{3, rest_cue::last_seconds},
                                        {2, rest_cue::last_seconds}}));
}

// What the watch tells at the rest's start is what it then cues, frame for
// frame: a shell that schedules the cues ahead hears the same as one that
// sounds them as the frames come.
TEST_F(RestCues, TheCuesToldAtTheStartComeInTheFramesTold) {
    press(320, 850);  // Done on set 1: a rest of 60
    ASSERT_EQ(watch.news().what, rest_news::kind::began);
    const std::vector<rest_cue_moment> told = watch.news().moments;
    std::vector<rest_cue_moment> heard_then;
    for (long frame = 1; frame <= 61 * 30; ++frame) {
        app.frames(1);
        const rest_cue cue = watch.after_frame(app.session().app().frame().facts_now());
        if (cue != rest_cue::none) heard_then.push_back({frame, cue});
        EXPECT_EQ(watch.news().what, rest_news::kind::none) << "frame " << frame;
    }
    EXPECT_EQ(told, heard_then);
    EXPECT_EQ(told.size(), 4u);
}

TEST_F(RestCues, ContinueTellsThatTheRestEndedEarlyButNotInItsLastSecond) {
    press(320, 850);
    frames(30 * 50);
    press(320, 850);  // Continue with 9 or so to go
    EXPECT_EQ(watch.news().what, rest_news::kind::ended_early);
    press(320, 850);  // Done on set 2
    frames(30 * 59);
    press(320, 850);  // Continue as 1 shows: the rest ends as if it ran out
    EXPECT_EQ(watch.news().what, rest_news::kind::none);
    EXPECT_EQ(cues.back().cue, rest_cue::rest_over);
}

TEST(RestCueMoments, AShortCountdownCuesEachOfItsSeconds) {
    EXPECT_EQ(rest_cue_moments(2, 30),
              (std::vector<rest_cue_moment>{{30, rest_cue::last_seconds}, {60, rest_cue::rest_over}}));
    EXPECT_EQ(rest_cue_moments(90, 30).front(), (rest_cue_moment{87 * 30, rest_cue::last_seconds}));
    EXPECT_TRUE(rest_cue_moments(0, 30).empty());
}

}  // namespace
}  // namespace pelmora
