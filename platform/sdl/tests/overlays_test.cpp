#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/build_settings.hpp"
#include "platform/sdl/overlays.hpp"

namespace pelmora::desktop {
namespace {

struct fixed_measure : text_measure {
    double line_width(int, std::string_view line) override { return 10.0 * line.size(); }
    double line_height(int) override { return 20; }
};

void press_centre(overlays& o, const area& a) { o.press(a.x + a.w / 2, a.y + a.h / 2); }

key_press digit(int d) { return {key_press::digit, d}; }
const key_press minus{key_press::minus, 0};
const key_press backspace{key_press::backspace, 0};
const key_press enter{key_press::enter, 0};
const key_press escape{key_press::escape, 0};

TEST(QuestionDialog, KeyboardKeysDeliverTheRightAnswer) {
    struct {
        int default_value;
        std::vector<key_press> keys;
        bool confirmed;
        int value;
    } cases[] = {
        {10, {enter}, true, 10},
        {10, {digit(2), digit(5), enter}, true, 25},  // the first digit replaces the default
        {10, {backspace, digit(7), enter}, true, 7},
        {10, {minus, enter}, true, -10},
        {10, {digit(3), minus, enter}, true, -3},
        {10, {digit(3), minus, minus, enter}, true, 3},
        {10, {digit(1), digit(2), backspace, enter}, true, 1},
        {10, {backspace, enter}, true, 10},  // nothing typed keeps the default
        {10, {backspace, minus, enter}, true, 10},
        {0, {backspace, digit(0), digit(0), digit(5), enter}, true, 5},
        {10, {digit(4), escape}, false, 0},
        {10, std::vector<key_press>(12, digit(9)), true, 999999999},  // capped inside an int
    };
    for (const auto& c : cases) {
        overlays o;
        const int id = o.ask("How many?", c.default_value);
        for (const key_press& k : c.keys) EXPECT_TRUE(o.key(k));
        if (c.keys.back().kind != key_press::enter && c.keys.back().kind != key_press::escape)
            o.key(enter);
        dialog_answer answer;
        ASSERT_TRUE(o.take_answer(answer));
        EXPECT_EQ(answer.id, id);
        EXPECT_EQ(answer.confirmed, c.confirmed) << c.keys.size();
        EXPECT_EQ(answer.value, c.value) << c.keys.size();
        EXPECT_FALSE(o.take_answer(answer));
        EXPECT_FALSE(o.modal_open());
    }
}

TEST(QuestionDialog, OnScreenKeysTypeAndTheButtonsAnswer) {
    overlays o;
    const int id = o.ask("How many sit-ups?", 0);
    press_centre(o, overlays::key_area(4));
    press_centre(o, overlays::key_area(2));
    press_centre(o, overlays::key_area(7));
    press_centre(o, overlays::key_area(11));  // backspace
    press_centre(o, overlays::key_area(10));  // minus
    EXPECT_EQ(o.field_text(), "-42");
    press_centre(o, overlays::key_area(10));
    press_centre(o, overlays::ok_button());
    dialog_answer answer;
    ASSERT_TRUE(o.take_answer(answer));
    EXPECT_EQ(answer.id, id);
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.value, 42);

    const int second = o.ask("Again?", 5);
    press_centre(o, overlays::cancel_button());
    ASSERT_TRUE(o.take_answer(answer));
    EXPECT_EQ(answer.id, second);
    EXPECT_FALSE(answer.confirmed);
}

TEST(QuestionDialog, QuestionsQueueAndTheOpenOneTakesEveryPress) {
    overlays o;
    EXPECT_FALSE(o.press(320, 650));  // nothing open: the screens get it
    const int first = o.ask("First?", 1);
    const int second = o.ask("Second?", 2);
    EXPECT_TRUE(o.press(320, 100));  // outside every button, still not for the screens
    EXPECT_EQ(o.field_text(), "1");
    o.key(enter);
    EXPECT_EQ(o.field_text(), "2");
    o.key(enter);
    dialog_answer a, b;
    ASSERT_TRUE(o.take_answer(a));
    ASSERT_TRUE(o.take_answer(b));
    EXPECT_EQ(a.id, first);
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.id, second);
    EXPECT_EQ(b.value, 2);
    EXPECT_FALSE(o.key(enter));
}

TEST(QuestionDialog, TheLongPromptIsWrappedInsideThePanel) {
    overlays o;
    o.ask("How many sit-ups can you do without stopping? Be honest: the programme starts from "
          "your answer.",
          0);
    fixed_measure measure;
    int lines = 0;
    for (const scene_op& op : o.draw(measure))
        if (const auto* l = std::get_if<label_op>(&op); l && l->y < 440) {  // above the field
            EXPECT_LE(measure.line_width(l->font, l->text), 500) << l->text;
            ++lines;
        }
    EXPECT_GE(lines, 2);
}

TEST(Overlays, MessageClosesWithOkOrEnter) {
    overlays o;
    o.show_message("Your Record Have Been Posted To Facebook!");
    o.show_message("second");
    EXPECT_TRUE(o.press(10, 10));
    EXPECT_TRUE(o.modal_open());
    press_centre(o, overlays::ok_button());
    EXPECT_TRUE(o.modal_open());
    o.key(enter);
    EXPECT_FALSE(o.modal_open());
}

TEST(Overlays, ConsentTellsTheChoiceOnce) {
    for (bool allow : {true, false}) {
        overlays o;
        std::vector<bool> told;
        o.ask_consent([&](bool allowed) { told.push_back(allowed); });
        EXPECT_TRUE(o.consent_open());
        press_centre(o, allow ? overlays::ok_button() : overlays::cancel_button());
        press_centre(o, overlays::ok_button());
        EXPECT_EQ(told, std::vector<bool>{allow});
        EXPECT_FALSE(o.consent_open());
    }
}

TEST(Overlays, HouseAdvertsOpenTheFullVersionAndClose) {
    overlays o;
    std::vector<std::string> opened;
    o.set_link_opener([&](std::string_view url) { opened.emplace_back(url); });
    EXPECT_FALSE(o.press(320, 1000));  // no banner yet
    o.show_banner();
    EXPECT_TRUE(o.press(320, 1000));
    EXPECT_FALSE(o.press(320, 850));  // the content above stays the screens'
    o.show_interstitial();
    EXPECT_TRUE(o.press(320, 1000));  // the interstitial covers the banner
    EXPECT_EQ(opened.size(), 1u);
    press_centre(o, overlays::interstitial_close());
    EXPECT_FALSE(o.modal_open());
    o.show_interstitial();
    press_centre(o, overlays::interstitial_get());
    EXPECT_FALSE(o.modal_open());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], build_settings::full_version_link);
    EXPECT_EQ(opened[1], build_settings::full_version_link);
}

// Each overlay offers keyboard focus its buttons in reading order, starts on
// the one that goes on and gives Escape the one that closes.
TEST(Overlays, FocusStartsOnTheWayOnAndEscapeTakesTheWayOut) {
    overlays o;
    const auto labels = [&] {
        std::vector<std::string> found;
        for (const overlay_button& b : o.focus_buttons()) found.push_back(b.label);
        return found;
    };
    EXPECT_TRUE(labels().empty());

    const int id = o.ask("How many?", 10);
    EXPECT_EQ(labels(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
                                                  "Minus", "Delete", "Cancel", "OK"}));
    const long question = o.modal_id();
    o.activate(6);  // the keypad's 7
    EXPECT_EQ(o.field_text(), "7");
    o.activate(o.focus_start());
    dialog_answer answer;
    ASSERT_TRUE(o.take_answer(answer));
    EXPECT_EQ(answer.id, id);
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.value, 7);

    std::vector<bool> decisions;
    o.ask_consent([&](bool allowed) { decisions.push_back(allowed); });
    EXPECT_NE(o.modal_id(), question);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Deny", "Allow"}));
    EXPECT_EQ(labels()[o.focus_start()], "Allow");
    o.activate(o.focus_back());
    EXPECT_EQ(decisions, std::vector<bool>{false});

    o.show_interstitial();
    EXPECT_EQ(labels()[o.focus_start()], "Close");
    o.activate(o.focus_back());
    EXPECT_FALSE(o.modal_open());
}

TEST(Overlays, ReminderBannerGoesByItselfOrWhenPressed) {
    overlays o;
    fixed_measure measure;
    auto shows = [&](const std::string& text) {
        for (const scene_op& op : o.draw(measure))
            if (const auto* l = std::get_if<label_op>(&op); l && l->text == text) return true;
        return false;
    };
    o.show_reminder("Time to Workout!", "Keep going");
    EXPECT_TRUE(shows("Time to Workout!"));
    for (int i = 0; i < 149; ++i) o.tick();
    EXPECT_TRUE(shows("Time to Workout!"));
    o.tick();
    EXPECT_FALSE(shows("Time to Workout!"));
    o.show_reminder("Time to Workout!", "Again");
    EXPECT_TRUE(o.press(320, 60));
    EXPECT_FALSE(shows("Time to Workout!"));
    EXPECT_FALSE(o.press(320, 60));
}

}  // namespace
}  // namespace pelmora::desktop
