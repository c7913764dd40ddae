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

}  // namespace
}  // namespace pelmora
