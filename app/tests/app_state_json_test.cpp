// The app's state, its overlays and its reading order are written by hand,
// for the page's core; read back with nlohmann they hold what the app holds.

#include <gtest/gtest.h>

#include <string>

#include "app/app_state_json.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora {
namespace {

using sim::json;

// The history view is opened over the main menu so that live and paused kinds both have something
// to hold, and so that the bar's one button reads as open.
TEST(AppStateJson, HoldsTheFramesTheRoomTheLiveAndPausedKindsAndTheAppBar) {
    sim::test_app app;
    app.frames(20);
    app.session().app().press_app_bar(app_bar_action::history);
    app.frames(2);
    const screen_frame& frame = app.session().app().frame();
    const json state = json::parse(app_state_json_text(frame));
    json expected = json::object();
    // Taken from the frame itself, so the check holds however many frames the steps above run.
    expected["frame"] = frame.frames_run();
    expected["room"] = "room_history";
    expected["controllers"] = json::array({"history_control"});
    // The view pauses everything under it, the adverts too.
    expected["paused"] = json::array({"start_control", "ad_control"});
    expected["appbar"] = json::parse(
        R"([{"label":"History","name":"History: progress, export, backup and restore","open":true}])");
    EXPECT_EQ(state, expected);
}

TEST(AppStateJson, OverlaysCarryTheirWordsAsTheyAreAndEachControlsPlace) {
    overlays shown;
    EXPECT_EQ(json::parse(overlays_json_text(shown)),
              json::parse(R"({"modal":null,"banner":false,"toast":null})"));
    // A quote, a line end, a backslash, a control character and a two-byte UTF-8 letter, each a
    // way for hand-written escaping to go wrong. The space after \x01 is needed: C++ would read
    // the letters of "caf" as more hex digits.
    const std::string odd = "\"quoted\"\r\n\\ \x01 caf\xC3\xA9";
    shown.ask(odd, -3);
    shown.show_banner();
    shown.show_reminder("Time to Workout!", odd);
    const json all = json::parse(overlays_json_text(shown));
    const json& modal = all["modal"];
    EXPECT_EQ(modal["kind"], "question");
    EXPECT_EQ(modal["text"], odd);
    // The field holds the typed text, so the number -3 comes out as a string.
    EXPECT_EQ(modal["field"], "-3");
    EXPECT_EQ(modal["error"], false);
    // Both numbers are indexes into controls: the focus starts in the field (0), and 1 is Cancel,
    // the way back, with OK after it at 2.
    EXPECT_EQ(modal["start"], 0);
    EXPECT_EQ(modal["back"], 1);
    ASSERT_EQ(modal["controls"].size(), 3u);
    // The field has no words of its own, so the prompt serves as label and name. nlohmann compares
    // numbers by value, so 120 and 120.0 would both pass.
    EXPECT_EQ(modal["controls"][0], (json{{"label", odd}, {"name", odd}, {"field", true},
                                          {"x", 120}, {"y", 440}, {"w", 400}, {"h", 70}}));
    EXPECT_EQ(modal["controls"][2]["label"], "OK");
    EXPECT_EQ(all["banner"], true);
    EXPECT_EQ(all["toast"], (json{{"title", "Time to Workout!"}, {"body", odd}, {"button", "OK"}}));

    // The document has room for one modal, so the question is answered before the advert is shown
    // and read.
    shown.answer_question(1);
    shown.show_interstitial();
    const json advert = json::parse(overlays_json_text(shown))["modal"];
    EXPECT_EQ(advert["kind"], "interstitial");
    EXPECT_EQ(advert["controls"][0]["label"], "Close");
    EXPECT_EQ(advert["controls"][0]["name"], "Close advert");
}

TEST(AppStateJson, TheReadingOrderAsItems) {
    screen_description d;
    d.screen = 4;
    // The last two values are the index and the op. Only the button writes them; the heading and
    // the text must leave them out.
    d.items = {{description_item::kind::heading, "Record", 0, 0},
               {description_item::kind::text, "a \"b\"", 0, 0},
               {description_item::kind::button, "Next", 0, 8}};
    EXPECT_EQ(json::parse(description_json_text(d)),
              json::parse(R"({"screen":4,"items":[{"heading":"Record"},{"text":"a \"b\""},)"
                          R"({"button":"Next","index":0,"op":8}]})"));
}

}  // namespace
}  // namespace pelmora
