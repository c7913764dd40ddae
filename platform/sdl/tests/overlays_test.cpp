// The overlays as the window lays them out; what each says and does is the
// app's (app/tests/overlays_test.cpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/overlays.hpp"

namespace pelmora::desktop {
namespace {

// At ten units a character, a width limit is a limit on length: 500 units are 50 characters.
struct fixed_measure : text_measure {
    double line_width(int, std::string_view line) override { return 10.0 * line.size(); }
    double line_height(int) override { return 20; }
};

// Collects the text of each label in drawing order. Other drawing operations are passed over, so
// the checks see words and not shapes.
std::vector<std::string> texts(const overlays& o) {
    fixed_measure measure;
    std::vector<std::string> found;
    for (const scene_op& op : draw_overlays(o, measure))
        if (const auto* l = std::get_if<label_op>(&op)) found.push_back(l->text);
    return found;
}

bool shows(const overlays& o, const std::string& text) {
    for (const std::string& t : texts(o))
        if (t == text) return true;
    return false;
}

TEST(QuestionDialog, TheLongPromptIsWrappedInsideThePanel) {
    overlays o;
    // The prompt is 95 characters, or 950 units with this measure, so it cannot fit a 500-unit
    // line and must break at least once.
    o.ask("How many sit-ups can you do without stopping? Be honest: the programme starts from "
          "your answer.",
          0);
    fixed_measure measure;
    int lines = 0;
    for (const scene_op& op : draw_overlays(o, measure))
        if (const auto* l = std::get_if<label_op>(&op); l && l->y < 440) {  // above the field
            EXPECT_LE(measure.line_width(l->font, l->text), 500) << l->text;
            ++lines;
        }
    EXPECT_GE(lines, 2);
}

// Every overlay draws the words of the one model: the field as typed, each
// control's label, the advert's own lines.
TEST(Overlays, EachOverlayDrawsTheModelsWords) {
    overlays o;
    o.ask("How many?", 10);
    // The question opens with 10 in its field, and the first digit typed replaces it: the field
    // reads 7 and not 107.
    o.key({key_press::digit, 7});
    EXPECT_TRUE(shows(o, "7"));
    EXPECT_TRUE(shows(o, "Cancel"));
    EXPECT_TRUE(shows(o, "OK"));
    EXPECT_FALSE(shows(o, "Please enter a whole number."));
    // An answer that is not a whole number leaves the question open with the message added.
    o.answer_typed("1.5");
    EXPECT_TRUE(shows(o, "Please enter a whole number."));
    // Escape puts the question away before the next overlay is asked for.
    o.key({key_press::escape, 0});

    o.ask_consent([](bool) {});
    EXPECT_TRUE(shows(o, "Share on Facebook?"));
    EXPECT_TRUE(shows(o, "Allow"));
    EXPECT_TRUE(shows(o, "Deny"));
    o.key({key_press::escape, 0});

    o.show_interstitial();
    for (const char* text : {"Close", "Advertisement", "Pelmora Full Version", "Get the Full Version"})
        EXPECT_TRUE(shows(o, text)) << text;
}

TEST(Overlays, TheReminderToastShowsItsWordsAndItsOkUntilClosed) {
    overlays o;
    o.show_reminder("Time to Workout!", "Keep going");
    // 30 * 60 ticks are a minute at thirty frames a second, so the toast must not close by itself.
    for (int i = 0; i < 30 * 60; ++i) o.tick();
    EXPECT_TRUE(shows(o, "Time to Workout!"));
    EXPECT_TRUE(shows(o, "Keep going"));
    EXPECT_TRUE(shows(o, "OK"));
    const area ok = overlays::reminder_ok();
    // press returns whether an overlay took the press. Once the toast is closed, the same call
    // gives false, which leaves the press to the screen below.
    EXPECT_TRUE(o.press(ok.x + ok.w / 2, ok.y + ok.h / 2));
    EXPECT_FALSE(shows(o, "Time to Workout!"));
    EXPECT_FALSE(o.press(320, 60));
}

}  // namespace
}  // namespace pelmora::desktop
