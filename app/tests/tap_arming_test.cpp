#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_app.hpp"

namespace pelmora {
namespace {

using sim::test_app;

// Every screen kind, how to reach it, a press that acts on it, and whether
// it waits for arming. The way there is a list of presses, each made once
// the screen then on display is armed.
struct arming_case {
    std::string kind;
    std::string progress;  // the stored position to start from
    std::vector<std::pair<double, double>> way_there;
    std::pair<double, double> acting_press;
    bool waits;
};

void PrintTo(const arming_case& c, std::ostream* os) { *os << c.kind; }

constexpr std::pair<double, double> training{320, 640}, record{320, 780}, settings{320, 850},
    start_today{320, 750}, tutorial{320, 750}, lower_button{320, 850}, just_right{320, 750},
    too_easy{320, 850}, reset_everything{320, 750}, next_page{500, 670}, first_next{320, 650};

std::vector<std::pair<double, double>> then(std::vector<std::pair<double, double>> way,
                                            std::initializer_list<std::pair<double, double>> more) {
    way.insert(way.end(), more);
    return way;
}

// From the main menu to the feedback screen: the overview, three sets and two rests.
const std::vector<std::pair<double, double>> whole_workout = {
    training, start_today, lower_button, lower_button, lower_button, lower_button, lower_button};

std::vector<std::string> screens(test_app& app) {
    std::vector<std::string> kinds;
    for (const std::string& kind : app.live_kinds())
        if (kind != "ad_control") kinds.push_back(kind);
    return kinds;
}

// What one press did beyond its click: the events it caused and the screens after it.
struct press_result {
    std::vector<std::string> events;
    std::vector<std::string> screens;
};

press_result press_once(test_app& app, std::pair<double, double> at) {
    const std::size_t before = app.events().size();
    app.press(at.first, at.second);
    press_result result;
    for (std::size_t i = before; i < app.events().size(); ++i)
        if (app.events()[i]["event"] != "click") result.events.push_back(app.events()[i]["event"]);
    result.screens = screens(app);
    return result;
}

class TapArming : public ::testing::TestWithParam<arming_case> {};

TEST_P(TapArming, ScreenActsFromItsFifteenthFrameOnlyIfItWaits) {
    const arming_case& c = GetParam();
    test_app app({.launch = false});
    app.write_save_file("[save1]\nFirsttime = 0\nProgress = " + c.progress + "\n");
    app.start();
    for (const auto& [x, y] : c.way_there) {
        app.frames(arming_frames);
        app.press(x, y);
    }
    // The screen came to be in the frame just run (at launch: before the first).
    ASSERT_EQ(screens(app).front(), c.kind);
    const std::vector<std::string> shown = screens(app);
    const std::size_t clicks = app.log().count("click");

    if (c.waits) {
        app.frames(arming_frames - 2);
        const press_result early = press_once(app, c.acting_press);  // its 14th frame
        EXPECT_TRUE(early.events.empty()) << early.events.front();
        EXPECT_EQ(early.screens, shown);
        EXPECT_EQ(app.log().count("click"), clicks + 1);
    }
    const press_result acting = press_once(app, c.acting_press);  // its 15th, or its first
    EXPECT_TRUE(!acting.events.empty() || acting.screens != shown);
    EXPECT_EQ(app.log().count("click"), clicks + (c.waits ? 2 : 1));
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, TapArming,
    ::testing::Values(
        arming_case{"start_control", "121", {}, training, true},
        arming_case{"training_control", "121", {training}, lower_button, false},
        arming_case{"training_control_2", "121", {training, start_today}, lower_button, true},
        arming_case{"training_control_3", "121", {training, start_today, lower_button},
                    lower_button, true},
        arming_case{"tutorial_control_1", "121", {training, start_today, tutorial}, lower_button,
                    false},
        arming_case{"tutorial_control_2", "121",
                    {training, start_today, lower_button, lower_button, tutorial}, lower_button,
                    false},
        arming_case{"tutorial_control_3", "121",
                    {training, start_today, lower_button, lower_button, lower_button, lower_button,
                     tutorial},
                    lower_button, false},
        arming_case{"training_control_4", "121", whole_workout, just_right, true},
        arming_case{"training_control_5", "121", then(whole_workout, {just_right}), lower_button,
                    true},
        arming_case{"training_control_6", "131", then(whole_workout, {too_easy}), lower_button,
                    true},
        arming_case{"training_control_7", "831", then(whole_workout, {too_easy}), lower_button,
                    true},
        arming_case{"record_control", "121", {record}, lower_button, true},
        arming_case{"record_control2", "121", {record, first_next}, lower_button, true},
        arming_case{"record_control3", "121", {record, first_next, next_page}, lower_button, true},
        arming_case{"record_control4", "121", {record, first_next, next_page, next_page},
                    lower_button, true},
        arming_case{"setting_control", "121", {settings}, lower_button, false},
        arming_case{"reset_control", "121", {settings, reset_everything}, lower_button, true}),
    [](const ::testing::TestParamInfo<arming_case>& info) { return info.param.kind; });

}  // namespace
}  // namespace pelmora
