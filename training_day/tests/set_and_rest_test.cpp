/*
 * Plays training days and checks what the set screen and the rest countdown draw, count and store.
 * Apart from the recording_store test, each test starts from a save file text that fixes the
 * position, opens the set screen with start_today, and moves on with frames and presses. Done on
 * training_control_2 leads to the countdown training_control_3, whose end or Continue button opens
 * training_control_2 for the next set; Done on set 3 leads to training_control_4. Both screens
 * ignore their buttons until they are armed, so frames must pass before a press can act.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frame/date_time.hpp"
#include "headless/headless_session.hpp"
#include "tests/support/screen_test_support.hpp"

namespace pelmora {
namespace {

using namespace pelmora::testing;

// An app on the overview of the given position, placement already answered.
void open_overview_at(test_app& app, std::string_view code, std::string_view more = "") {
    // The extra text lands in the same section, so it must be whole key lines of save1.
    open_overview_on(app, std::string("[save1]\nFirsttime = 0\nProgress = ") +
                              std::string(code) + "\n" + std::string(more));
}

// Takes the first match in drawing order; the result is empty when no text uses that font.
std::optional<text_op> big_number(test_app& app) {
    for (const text_op& op : text_ops(app))
        if (op.font == font_big_number) return op;
    return std::nullopt;
}

TEST(SetScreen, DrawsThePromptTheRepetitionsAndTheExercise) {
    test_app app(not_launched());
    open_overview_at(app, "233");  // 25/24/24
    start_today(app);
    const auto prompt = drawn_text(app, "Please Complete");
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->font, font_heading);
    EXPECT_EQ(prompt->y, 285);
    const auto count = big_number(app);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text, "25");
    EXPECT_EQ(count->x, 320);
    EXPECT_EQ(count->y, 400);
    const auto images = image_ops(app);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].id, image::img_1_200);
    EXPECT_EQ(images[0].y, 580);
    EXPECT_EQ(images[1].id, image::img_done);
    EXPECT_EQ(images[1].y, 850);
    EXPECT_EQ(images[2].id, image::img_tutorial);
    EXPECT_EQ(images[2].y, 750);
    // The day's total is the sum of all three sets, 25 + 24 + 24 = 73, and stands before the first
    // Done.
    EXPECT_EQ(app.values().dailytotal, 73);
}

TEST(SetScreen, ArmedPressesOnTheBoundsOnlyClick) {
    test_app app(not_launched());
    open_overview_at(app, "111");
    start_today(app);
    // Without this wait the presses would be ignored for not being armed, and the bounds would go
    // untested.
    app.frames(15);
    app.log().clear();
    // The bands are open intervals: 800 is where Tutorial (700 to 800) and Done (800 to 900) meet,
    // and it belongs to neither. 650 lies above both.
    for (double y : {700.0, 800.0, 900.0, 650.0}) app.press(320, y);
    EXPECT_EQ(app.log().count("click"), 4u);
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
    EXPECT_EQ(app.values().set, 1);
}

TEST(SetScreen, OneDonePressFinishesOneSet) {
    test_app app(not_launched());
    open_overview_at(app, "313", "Total = 100\n");  // 23/26/22
    start_today(app);
    press_done(app);
    EXPECT_EQ(app.values().set, 2);
    EXPECT_EQ(app.values().display, 26);
    EXPECT_EQ(stored_number(app, "save1", "Total"), 123);
    EXPECT_EQ(screens(app), one_screen("training_control_3"));
}

struct totals_case {
    const char* stored_before;  // empty: no Total key
    // The stored Total after sets 1, 2 and 3; with 4/3/3 a stored 50 gives 54, 57 and 60.
    double after_set[3];
};

class SetTotals : public ::testing::TestWithParam<totals_case> {};

TEST_P(SetTotals, EachDoneAddsItsSetToTheStoredTotalAndTheGlobalHoldsWhatWasStored) {
    const totals_case& c = GetParam();
    test_app app(not_launched());
    const std::string total_line =
        *c.stored_before ? std::string("Total = ") + c.stored_before + "\n" : "";
    open_overview_at(app, "111", total_line);  // 4/3/3
    start_today(app);
    for (int set = 0; set < 3; ++set) {
        SCOPED_TRACE(set + 1);
        if (set > 0) armed_press(app, 320, 850);  // Continue on the countdown
        press_done(app);
        EXPECT_EQ(stored_number(app, "save1", "Total"), c.after_set[set]);
        EXPECT_EQ(app.values().total, c.after_set[set]);
        // The daily total is the whole day's 4 + 3 + 3 and does not grow set by set.
        EXPECT_EQ(app.values().dailytotal, 10);
    }
    EXPECT_EQ(screens(app), one_screen("training_control_4"));
}

INSTANTIATE_TEST_SUITE_P(StoredTotals, SetTotals,
                         ::testing::Values(totals_case{"", {4, 7, 10}},
                                           totals_case{"0", {4, 7, 10}},
                                           totals_case{"50", {54, 57, 60}},
                                           // Not a usable number: counts from 0.
                                           totals_case{"inf", {4, 7, 10}},
                                           totals_case{"nan", {4, 7, 10}},
                                           totals_case{"lots", {4, 7, 10}}));

// Records every call on the store, in order, around the real save file.
class recording_store : public settings_store {
public:
    explicit recording_store(std::filesystem::path folder) : inner_(std::move(folder)) {}
    void begin_unit() override {
        calls.push_back("begin");
        // The high mark is taken on entry, so a unit opened inside another would leave 2 in
        // deepest.
        if (++depth_ > deepest) deepest = depth_;
        inner_.begin_unit();
    }
    void end_unit() override {
        calls.push_back("end");
        --depth_;
        inner_.end_unit();
    }
    double read_number(std::string_view s, std::string_view k, double d) override {
        calls.push_back("read " + std::string(s) + "/" + std::string(k));
        return inner_.read_number(s, k, d);
    }
    std::string read_text(std::string_view s, std::string_view k, std::string_view d) override {
        calls.push_back("read " + std::string(s) + "/" + std::string(k));
        return inner_.read_text(s, k, d);
    }
    void write_number(std::string_view s, std::string_view k, double v) override {
        calls.push_back("write " + std::string(s) + "/" + std::string(k));
        inner_.write_number(s, k, v);
    }
    bool write_text(std::string_view s, std::string_view k, std::string_view v) override {
        calls.push_back("write " + std::string(s) + "/" + std::string(k));
        return inner_.write_text(s, k, v);
    }
    void delete_file() override { inner_.delete_file(); }

    std::vector<std::string> calls;
    int deepest = 0;

private:
    ini_file_store inner_;
    int depth_ = 0;
};

TEST(SetScreen, DoneOnSetThreeRecordsTheDayInItsOwnUnitBeforeAddingSetThree) {
    // Declared before the store and so destroyed after it; the folder is there for as long as the
    // store uses it.
    test_app folder;  // only for its temporary data folder
    recording_store store(folder.data_dir());
    sim::session_settings settings;
    parse_iso_text("2026-03-05T21:30:00", settings.now);
    sim::headless_session session(store, settings);
    session.launch();
    // Fifteen idle frames arm the screen before each press, and one more frame follows it.
    const auto press = [&](double x, double y) {
        session.run_frames(15);
        session.app().press(x, y);
        session.run_frames(1);
    };
    press(320, 640);  // Training
    // There is no save file yet, so the placement question comes first; 5 gives position 111.
    session.platform().dialog.answer(5);
    session.run_frames(1);
    press(320, 750);  // Start today
    press(320, 850);  // Done, set 1
    press(320, 850);  // Continue
    press(320, 850);  // Done, set 2
    press(320, 850);  // Continue
    // Drops the calls of the first two sets; deepest is kept and so covers the whole session.
    store.calls.clear();
    press(320, 850);  // Done, set 3
    // The day is written between the first begin and end, before Total is even read. The two units
    // follow each other and are not nested, and a changed order of keys within a unit fails as
    // well.
    const std::vector<std::string> expected = {
        "begin", "read save1/Day", "write save1/Day", "write save1/Nextworkout",
        "write Date/0", "write Dailytotal/0", "end",
        "begin", "read save1/Total", "write save1/Total", "end"};
    EXPECT_EQ(store.calls, expected);
    EXPECT_EQ(store.deepest, 1);
}

struct countdown_case {
    const char* code;
    // Seconds of rest, which is the number in the countdown's first frame.
    int start;
};

class RestCountdown : public ::testing::TestWithParam<countdown_case> {};

TEST_P(RestCountdown, ShowsTheStartFirstAndOneLastThenOpensTheNextSet) {
    const countdown_case& c = GetParam();
    test_app app(not_launched());
    open_overview_at(app, c.code);
    start_today(app);
    press_done(app);  // the countdown's first frame
    ASSERT_EQ(screens(app), one_screen("training_control_3"));
    std::vector<int> shown;
    for (int frame = 1; screens(app) == one_screen("training_control_3"); ++frame) {
        // Stops a countdown that never leaves its screen: 60 seconds may take at most 60 * 30 =
        // 1800 frames.
        ASSERT_LE(frame, c.start * 30) << "the countdown never ended";
        const auto count = big_number(app);
        ASSERT_TRUE(count);
        const int value = std::stoi(count->text);
        // A number stays for 30 frames, so repeats are dropped and shown holds one entry per
        // number.
        if (shown.empty() || shown.back() != value) shown.push_back(value);
        // Frames 1 to 30 show the start, so frame 31 is the first with the next number, 59 for a
        // start of 60.
        if (frame == 31) {
            EXPECT_EQ(value, c.start - 1);
        }
        app.frames(1);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), c.start);
    EXPECT_EQ(shown.back(), 1);
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(c.start));
    // The set screen for set 2 is drawn in the frame of the last tick.
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
    EXPECT_TRUE(app.has_image(image::img_2_200));
    EXPECT_EQ(big_number(app)->text, std::to_string(app.values().set2));
}

// The middle digit of the position is the day and sets the rest: 1 gives 60 seconds, 2 gives 90
// and 3 gives 120.
INSTANTIATE_TEST_SUITE_P(RestByDay, RestCountdown,
                         ::testing::Values(countdown_case{"111", 60}, countdown_case{"122", 90},
                                           countdown_case{"833", 120},
                                           // A hand-edited position rests as day 1.
                                           countdown_case{"900", 60}));

TEST(RestCountdownScreen, LastsTheRestTimesThirtyFrames) {
    test_app app(not_launched());
    open_overview_at(app, "211");
    start_today(app);
    press_done(app);
    // press_done already drew frame 1, so 1799 more frames reach frame 1800, the last one showing
    // 1.
    app.frames(60 * 30 - 1);
    EXPECT_EQ(big_number(app)->text, "1");
    app.frames(1);
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
}

TEST(RestCountdownScreen, DrawsItsLabelsTheCountAndContinue) {
    test_app app(not_launched());
    open_overview_at(app, "111");
    start_today(app);
    press_done(app);
    const auto ops = text_ops(app);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].text, "Now Rest For");
    EXPECT_EQ(ops[0].y, 385);
    EXPECT_EQ(ops[0].font, font_heading);
    EXPECT_EQ(ops[1].text, "60");
    EXPECT_EQ(ops[1].y, 480);
    EXPECT_EQ(ops[1].font, font_big_number);
    EXPECT_EQ(ops[2].text, "Seconds");
    EXPECT_EQ(ops[2].y, 630);
    EXPECT_EQ(ops[2].font, font_heading);
    ASSERT_TRUE(drawn_image(app, image::img_continue));
    EXPECT_EQ(drawn_image(app, image::img_continue)->y, 850);
}

TEST(RestCountdownScreen, ContinueEndsTheCountdownButItsBoundsOnlyClick) {
    test_app app(not_launched());
    open_overview_at(app, "111");
    start_today(app);
    press_done(app);
    app.frames(14);
    app.press(320, 800);  // 15th, armed, but on the bound
    app.press(320, 900);
    EXPECT_EQ(screens(app), one_screen("training_control_3"));
    app.press(320, 850);
    EXPECT_EQ(screens(app), one_screen("training_control_2"));
    EXPECT_EQ(app.values().set, 2);
    EXPECT_EQ(stored_number(app, "save1", "Total"), 4);  // Continue adds nothing
}

}  // namespace
}  // namespace pelmora
