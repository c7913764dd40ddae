/*
 * Drives an overlays object from outside, through keys, presses at coordinates, activated
 * controls, typed text and frame ticks, and checks what it shows and hands back. A question
 * returns an id from ask, and its result waits until take_answer collects it; consents report
 * through a callback instead. Modal overlays queue, so many checks turn on which one is in front
 * and whether a press is kept from the screens beneath. Each case builds its own overlays, so no
 * state passes between tests. The last two tests put house_adverts and consent_login on top of one
 * and follow their status.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/consent_login.hpp"
#include "app/house_adverts.hpp"
#include "app/overlays.hpp"
#include "frame/build_settings.hpp"

namespace pelmora {
namespace {

// Aims at the middle of an area so the tests hold wherever the layout puts it. The result of press
// is dropped; a test that cares whether the press was taken calls press itself.
void press_centre(overlays& o, const area& a) { o.press(a.x + a.w / 2, a.y + a.h / 2); }

key_press digit(int d) { return {key_press::digit, d}; }
const key_press minus{key_press::minus, 0};
const key_press backspace{key_press::backspace, 0};
const key_press enter{key_press::enter, 0};
const key_press escape{key_press::escape, 0};

// Gives the labels in control order, so the start and back indexes of the view can be used on the
// result. With nothing open the view is empty and so is the list.
std::vector<std::string> labels(const overlays& o) {
    std::vector<std::string> found;
    if (const auto view = o.view())
        for (const overlay_control& c : view->controls) found.push_back(c.label);
    return found;
}

TEST(TheQuestion, KeyboardKeysDeliverTheRightAnswer) {
    struct {
        int default_value;
        // Backspace on the untouched default clears it whole: 10, Backspace, 7 gives 7, not 17.
        // Minus flips the sign of whatever the field holds, the default included, and a lone minus
        // counts as nothing typed.
        std::vector<key_press> keys;
        bool confirmed;
        // A cancelled question reports 0 whatever was typed: 4 and then Escape gives 0, not 4.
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
        // An open question takes every key in these rows, even the nines past the ninth, which
        // leave the value at 999999999.
        for (const key_press& k : c.keys) EXPECT_TRUE(o.key(k));
        // Only the row of twelve nines ends without Enter or Escape. It gets its Enter here, as
        // the question would otherwise stay open with no answer to take.
        if (c.keys.back().kind != key_press::enter && c.keys.back().kind != key_press::escape)
            o.key(enter);
        dialog_answer answer;
        ASSERT_TRUE(o.take_answer(answer));
        EXPECT_EQ(answer.id, id);
        EXPECT_EQ(answer.confirmed, c.confirmed) << c.keys.size();
        EXPECT_EQ(answer.value, c.value) << c.keys.size();
        // An answer is handed over once; a second take finds nothing.
        EXPECT_FALSE(o.take_answer(answer));
        EXPECT_FALSE(o.modal_open());
    }
}

// The page types into a field of its own and hands over what it holds.
TEST(TheQuestion, TypedTextAnswersOrShowsTheError) {
    struct {
        std::string typed;
        bool answered;
        // Read only when the text is accepted, so the 0 in refused rows is a filler. Eleven nines
        // are held to the nearest int, while twenty are refused. An empty text or a lone minus
        // falls back to the default of 10, but a lone plus is an error.
        int value;
    } cases[] = {
        {"25", true, 25},        {" 7 ", true, 7},     {"-3", true, -3},
        {"+4", true, 4},         {"", true, 10},       {"-", true, 10},
        {"1.5", false, 0},       {"1e3", false, 0},    {"abc", false, 0},
        {"+", false, 0},         {"99999999999", true, INT_MAX},
        {"-99999999999", true, INT_MIN},
        {"99999999999999999999", false, 0},  // more than a whole number can hold exactly
    };
    for (const auto& c : cases) {
        overlays o;
        const int id = o.ask("How many?", 10);
        EXPECT_EQ(o.answer_typed(c.typed), c.answered) << c.typed;
        dialog_answer answer;
        // Refused text leaves the question open with the text still in its field, and there is no
        // answer to collect yet.
        if (!c.answered) {
            ASSERT_TRUE(o.view()) << c.typed;
            EXPECT_TRUE(o.view()->error) << c.typed;
            EXPECT_EQ(o.view()->field, c.typed);
            EXPECT_FALSE(o.take_answer(answer));
            // Typing again takes the error away.
            o.key(digit(8));
            EXPECT_FALSE(o.view()->error);
            continue;
        }
        ASSERT_TRUE(o.take_answer(answer)) << c.typed;
        EXPECT_EQ(answer.id, id);
        EXPECT_TRUE(answer.confirmed);
        EXPECT_EQ(answer.value, c.value) << c.typed;
    }
}

TEST(TheQuestion, OnScreenKeysTypeAndTheButtonsAnswer) {
    overlays o;
    const int id = o.ask("How many sit-ups?", 0);
    // The field goes from the default 0 to 4, 42 and 427; Backspace makes it 42 and minus -42. The
    // first digit replaces the default here too, otherwise it would read 04.
    press_centre(o, overlays::key_area(4));
    press_centre(o, overlays::key_area(2));
    press_centre(o, overlays::key_area(7));
    press_centre(o, overlays::key_area(11));  // backspace
    press_centre(o, overlays::key_area(10));  // minus
    EXPECT_EQ(o.field_text(), "-42");
    // Minus toggles, so a second press takes the sign off again and OK answers 42.
    press_centre(o, overlays::key_area(10));
    press_centre(o, overlays::ok_button());
    dialog_answer answer;
    ASSERT_TRUE(o.take_answer(answer));
    EXPECT_EQ(answer.id, id);
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.value, 42);

    const int second = o.ask("Again?", 5);
    // Cancelling is an answer as well: it is collected by the same call and carries the question's
    // id, with confirmed false.
    press_centre(o, overlays::cancel_button());
    ASSERT_TRUE(o.take_answer(answer));
    EXPECT_EQ(answer.id, second);
    EXPECT_FALSE(answer.confirmed);
}

TEST(TheQuestion, QuestionsQueueAndTheOpenOneTakesEveryPress) {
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
    // Both questions were answered before either answer was taken, so answers are held in a queue
    // and come out in the order given.
    ASSERT_TRUE(o.take_answer(a));
    ASSERT_TRUE(o.take_answer(b));
    EXPECT_EQ(a.id, first);
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.id, second);
    EXPECT_EQ(b.value, 2);
    // With no question left the key is refused, which tells the caller that it is free for other
    // use.
    EXPECT_FALSE(o.key(enter));
}

// A script answers the question wherever it waits; the message in front
// stays, and the one on show keeps its id.
TEST(TheQuestion, AnsweredWithoutItsDialogWhereverItWaits) {
    overlays o;
    EXPECT_FALSE(o.answer_question(3));
    o.show_message("first");
    const int id = o.ask("How many?", 10);
    const long shown = o.modal_id();
    // The question waits behind the message, so this must reach past the front of the queue
    // without closing or renumbering what is on show.
    EXPECT_TRUE(o.answer_question(12));
    EXPECT_EQ(o.modal_id(), shown);
    EXPECT_EQ(o.view()->kind, overlay_kind::message);
    dialog_answer answer;
    ASSERT_TRUE(o.take_answer(answer));
    EXPECT_EQ(answer.id, id);
    EXPECT_EQ(answer.value, 12);
    // The message was never closed, so this question also waits behind it, and cancelling has to
    // find it there.
    o.ask("Again?", 10);
    EXPECT_TRUE(o.cancel_question());
    ASSERT_TRUE(o.take_answer(answer));
    EXPECT_FALSE(answer.confirmed);
    EXPECT_FALSE(o.question_open());
}

TEST(OverScreens, MessageClosesWithOkOrEnter) {
    overlays o;
    o.show_message("Your Record Have Been Posted To Facebook!");
    o.show_message("second");
    // A press beside the button is kept from the screens but does not close the message.
    EXPECT_TRUE(o.press(10, 10));
    EXPECT_TRUE(o.modal_open());
    press_centre(o, overlays::ok_button());
    EXPECT_TRUE(o.modal_open());
    // The text tells the two messages apart: something being open would also be true if OK had
    // closed nothing.
    EXPECT_EQ(o.view()->text, "second");
    o.key(enter);
    EXPECT_FALSE(o.modal_open());
}

TEST(OverScreens, ConsentTellsTheChoiceOnce) {
    for (bool allow : {true, false}) {
        overlays o;
        std::vector<bool> told;
        o.ask_consent([&](bool allowed) { told.push_back(allowed); });
        EXPECT_TRUE(o.consent_open());
        EXPECT_EQ(o.view()->heading, "Share on Facebook?");
        press_centre(o, allow ? overlays::ok_button() : overlays::cancel_button());
        // This press comes after the consent has closed. In the deny run it lands where Allow was,
        // so a consent still listening would add true to the list.
        press_centre(o, overlays::ok_button());
        EXPECT_EQ(told, std::vector<bool>{allow});
        EXPECT_FALSE(o.consent_open());
    }
}

TEST(OverScreens, HouseAdvertsOpenTheFullVersionAndClose) {
    overlays o;
    std::vector<std::string> opened;
    o.set_link_opener([&](std::string_view url) { opened.emplace_back(url); });
    EXPECT_FALSE(o.press(320, 1000));  // no banner yet
    o.show_banner();
    EXPECT_TRUE(o.press(320, 1000));
    EXPECT_FALSE(o.press(320, 850));  // the content above stays the screens'
    o.show_interstitial();
    EXPECT_EQ(o.view()->heading, "Pelmora Full Version");
    EXPECT_EQ(o.view()->text, "All eight levels with faster progress and no adverts.");
    EXPECT_TRUE(o.press(320, 1000));  // the interstitial covers the banner
    // Still the one link from the banner: the press on the covered banner was taken but opened
    // nothing.
    EXPECT_EQ(opened.size(), 1u);
    press_centre(o, overlays::interstitial_close());
    EXPECT_FALSE(o.modal_open());
    o.show_interstitial();
    // Getting the full version closes the interstitial as well as opening the link, so no separate
    // close is needed.
    press_centre(o, overlays::interstitial_get());
    EXPECT_FALSE(o.modal_open());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], build_settings::full_version_link);
    EXPECT_EQ(opened[1], build_settings::full_version_link);
}

// Each overlay offers keyboard focus its controls in reading order, starts on
// the one that goes on (the question: its field) and gives Escape the one
// that closes.
TEST(OverScreens, FocusStartsOnTheWayOnAndEscapeTakesTheWayOut) {
    overlays o;
    EXPECT_TRUE(labels(o).empty());
    EXPECT_FALSE(o.view());

    const int id = o.ask("How many?", 10);
    EXPECT_EQ(labels(o), (std::vector<std::string>{"How many?", "Cancel", "OK"}));
    EXPECT_EQ(o.view()->controls[0].what, overlay_control::kind::field);
    EXPECT_EQ(o.view()->start, 0u);
    // Like start, back is an index into the controls, not a label.
    EXPECT_EQ(labels(o)[o.view()->back], "Cancel");
    const long question = o.modal_id();
    o.key(digit(7));
    o.activate(o.view()->start);  // Enter in the field answers as OK does
    dialog_answer answer;
    ASSERT_TRUE(o.take_answer(answer));
    EXPECT_EQ(answer.id, id);
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.value, 7);

    std::vector<bool> decisions;
    o.ask_consent([&](bool allowed) { decisions.push_back(allowed); });
    EXPECT_NE(o.modal_id(), question);
    EXPECT_EQ(labels(o), (std::vector<std::string>{"Deny", "Allow"}));
    // Allow comes second in reading order, so the starting control cannot be assumed to be the
    // first.
    EXPECT_EQ(labels(o)[o.view()->start], "Allow");
    o.activate(o.view()->back);
    EXPECT_EQ(decisions, std::vector<bool>{false});

    // Any other yes-or-no question starts on No, so Enter replaces nothing.
    o.ask_confirmation("Restore this backup?", "Sure?", "Restore", "Cancel", [](bool) {});
    EXPECT_EQ(labels(o), (std::vector<std::string>{"Cancel", "Restore"}));
    EXPECT_EQ(o.view()->start, 0u);
    o.key(escape);

    o.show_interstitial();
    EXPECT_EQ(labels(o), (std::vector<std::string>{"Close", "Get the Full Version"}));
    // The name may say more than the label: this control shows Close but is named Close advert.
    EXPECT_EQ(o.view()->controls[0].name, "Close advert");
    EXPECT_EQ(labels(o)[o.view()->start], "Close");
    o.activate(o.view()->back);
    EXPECT_FALSE(o.modal_open());
}

// A reminder stays until it is closed, by a press on it or its button.
TEST(OverScreens, AReminderToastStaysUntilClosed) {
    overlays o;
    o.show_reminder("Time to Workout!", "Keep going");
    o.show_reminder("Time to Workout!", "Again");
    ASSERT_TRUE(o.toast());
    // Reminders queue: the second waits and does not replace the one on show.
    EXPECT_EQ(o.toast()->body, "Keep going");
    for (int i = 0; i < 30 * 60; ++i) o.tick();
    EXPECT_TRUE(o.toast()) << "a minute on";
    EXPECT_TRUE(o.press(320, 60));
    ASSERT_TRUE(o.toast());
    EXPECT_EQ(o.toast()->body, "Again");
    o.close_toast();
    EXPECT_FALSE(o.toast());
    EXPECT_FALSE(o.press(320, 60));
}

// A shell redraws the overlays only when what they show moved.
TEST(OverScreens, EveryChangeOfWhatShowsMovesTheVersion) {
    overlays o;
    long seen = o.shown_version();
    // Each call also moves seen on, so a check covers only what happened since the check before.
    // The comparison has to come before the assignment, or it would never find a change.
    const auto moved = [&] {
        const bool did = o.shown_version() != seen;
        seen = o.shown_version();
        return did;
    };
    o.tick();
    EXPECT_FALSE(moved());
    o.ask("How many?", 10);
    EXPECT_TRUE(moved());
    o.key(digit(3));
    EXPECT_TRUE(moved());
    // Being taken and changing something are separate: the question swallows this press, yet the
    // version stays.
    EXPECT_TRUE(o.press(320, 100));  // on no button
    EXPECT_FALSE(moved());
    o.key(enter);
    EXPECT_TRUE(moved());
    o.show_reminder("Time to Workout!", "Now");
    EXPECT_TRUE(moved());
    o.tick();
    EXPECT_FALSE(moved()) << "a frame on, the toast shows the same";
    o.close_toast();
    EXPECT_TRUE(moved());
}

TEST(OverScreens, TheHouseInterstitialIsReadyAFewSecondsAfterLoading) {
    overlays shown;
    house_adverts ads(shown);
    ads.init({"a", "b"});
    EXPECT_EQ(ads.interstitial_status(), interstitial_status::idle);
    ads.add_banner();
    EXPECT_TRUE(shown.banner_shown());
    ads.load_interstitial();
    // Only the overlays are ticked, not the adverts object built on them. Ticks 1 to 89 must leave
    // it loading and tick 90 makes it ready, which is three seconds at 30 frames a second.
    for (int frame = 1; frame < 90; ++frame) {
        shown.tick();
        ASSERT_EQ(ads.interstitial_status(), interstitial_status::loading) << frame;
    }
    shown.tick();
    EXPECT_EQ(ads.interstitial_status(), interstitial_status::ready);
    ads.show_interstitial();
    EXPECT_TRUE(shown.modal_open());
    EXPECT_EQ(ads.interstitial_status(), interstitial_status::shown);
}

TEST(OverScreens, TheConsentIsTheLoginUndecidedUntilAnswered) {
    for (bool allow : {true, false}) {
        overlays shown;
        std::vector<login_status> kept;
        consent_login login(shown, [&](login_status s) { kept.push_back(s); });
        EXPECT_EQ(login.status(), login_status::idle);
        login.request();
        login.request();  // asked again while open: one overlay
        EXPECT_TRUE(shown.consent_open());
        press_centre(shown, allow ? overlays::ok_button() : overlays::cancel_button());
        // One answer leaves nothing open, which shows that the second request queued no further
        // consent.
        EXPECT_FALSE(shown.modal_open());
        const login_status answer = allow ? login_status::authorised : login_status::denied;
        EXPECT_EQ(login.status(), answer);
        EXPECT_EQ(kept, std::vector<login_status>{answer});
        // Asked again, the login is undecided until the new answer.
        login.request();
        EXPECT_EQ(login.status(), login_status::idle);
    }
}

}  // namespace
}  // namespace pelmora
