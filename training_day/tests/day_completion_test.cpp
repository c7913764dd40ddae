#include <gtest/gtest.h>

#include <algorithm>

#include "frame/date_time.hpp"
#include "tests/support/screen_test_support.hpp"
#include "training_day/reminder_sayings.hpp"

namespace pelmora {
namespace {

using namespace pelmora::testing;

double clock_of(const std::string& iso) {
    double value = 0;
    parse_iso_text(iso, value);
    return value;
}

// The clock in the frame an event was recorded in: it starts at the launch
// time and moves on by 1/30 s after every frame.
double moment_of(const sim::json& event, const std::string& launch) {
    return clock_of(launch) + (event["frame"].get<long>() - 1) / 30.0 / 86400.0;
}

TEST(DayCompletion, FirstTrainingDayFromNoSaveFile) {
    test_app app;
    open_training_room(app);
    answer_placement(app, 4);
    do_the_workout(app);
    EXPECT_EQ(screens(app), one_screen("training_control_4"));

    EXPECT_EQ(stored_number(app, "save1", "Day"), 1);
    EXPECT_EQ(section_keys(app, "Date"), std::vector<std::string>{"0"});
    EXPECT_EQ(section_keys(app, "Dailytotal"), std::vector<std::string>{"0"});
    EXPECT_EQ(stored_text(app, "Date", "0"), "5/3/2026");
    EXPECT_EQ(stored_number(app, "Dailytotal", "0"), 10);
    // The share post states the count stored.
    EXPECT_EQ(app.values().daysfollowed, 1);

    const auto reminders = app.log().named("notify");
    ASSERT_EQ(reminders.size(), 1u);
    const double completed = moment_of(reminders[0], sim::test_app_options{}.now);
    EXPECT_NEAR(stored_number(app, "save1", "Nextworkout"), completed + 1, 1e-9);
    EXPECT_NEAR(app.values().nextworkout, completed + 1, 1e-9);
    EXPECT_EQ(reminders[0]["fire"], iso_text(completed + 2));
    EXPECT_EQ(reminders[0]["title"], "Time to Workout!");
    EXPECT_EQ(reminders[0]["data"], "daily_reward");
    const std::string body = reminders[0]["body"];
    EXPECT_NE(std::find(reminder_sayings.begin(), reminder_sayings.end(), body),
              reminder_sayings.end())
        << body;
}

TEST(DayCompletion, EveningCompletionKeepsTheTimeOfDayForTheNextDayAndTheReminder) {
    test_app app(not_launched());
    reach_feedback(app, "111");
    EXPECT_EQ(iso_text(stored_number(app, "save1", "Nextworkout")).substr(0, 16),
              "2026-03-06T21:30");
    const std::string fire = app.log().named("notify").at(0)["fire"];
    EXPECT_EQ(fire.substr(0, 16), "2026-03-07T21:30");
}

struct day_case {
    const char* stored_day;
    const char* key;
    double day_after;
};

class DayCount : public ::testing::TestWithParam<day_case> {};

TEST_P(DayCount, HistoryGoesUnderTheCountBeforeTheDay) {
    const day_case& c = GetParam();
    test_app app(not_launched());
    reach_feedback(app, "111", std::string("Day = ") + c.stored_day + "\n");
    EXPECT_EQ(stored_number(app, "save1", "Day"), c.day_after);
    EXPECT_EQ(section_keys(app, "Date"), std::vector<std::string>{c.key});
    EXPECT_EQ(section_keys(app, "Dailytotal"), std::vector<std::string>{c.key});
    EXPECT_EQ(app.values().daysfollowed, c.day_after);
}

INSTANTIATE_TEST_SUITE_P(StoredDays, DayCount,
                         ::testing::Values(day_case{"0", "0", 1}, day_case{"9", "9", 10},
                                           day_case{"34", "34", 35},
                                           day_case{"999999999", "999999999", 1e9},
                                           // Hand-edited counts read as none.
                                           day_case{"-3", "0", 1}, day_case{"2.5", "0", 1},
                                           day_case{"1e300", "0", 1},
                                           day_case{"1e9", "0", 1}, day_case{"nan", "0", 1},
                                           day_case{"many", "0", 1}));

struct date_case {
    const char* set_3_opens;  // the clock as the set screen of set 3 opens
    const char* date;
    const char* next_training_day;
};

class DateText : public ::testing::TestWithParam<date_case> {};

// The Done on set 3 is handed out 16 frames, about 0.53 s, after its screen opens.
TEST_P(DateText, IsTheDayTheTrainingDayWasFinishedOn) {
    test_app app(not_launched());
    open_overview_on(app, "[save1]\nFirsttime = 0\nProgress = 111\n");
    start_today(app);
    finish_set_and_rest(app);
    finish_set_and_rest(app);
    app.platform().clock.set(clock_of(GetParam().set_3_opens));
    app.frames(1);
    press_done(app);
    ASSERT_EQ(screens(app), one_screen("training_control_4"));
    EXPECT_EQ(stored_text(app, "Date", "0"), GetParam().date);
    // What record page 1 shows as the next training day.
    EXPECT_EQ(date_text(app.values().nextworkout), GetParam().next_training_day);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DateText,
    ::testing::Values(date_case{"2026-03-05T10:00:00", "5/3/2026", "6/3/2026"},
                      date_case{"2027-01-09T08:05:00", "9/1/2027", "10/1/2027"},
                      date_case{"2026-12-31T12:00:00", "31/12/2026", "1/1/2027"},
                      // Finished in the last half second before midnight.
                      date_case{"2025-03-05T23:59:59", "5/3/2025", "6/3/2025"}));

TEST(DayCompletion, TwoDaysOnOneDateGetConsecutiveKeysAndTwoReminders) {
    test_app app(not_launched());
    reach_feedback(app, "111");
    armed_press(app, 320, 750);  // Just right
    // Straight back into the training room, as the record pages would lead.
    app.session().app().frame().go_to_room(room::room_training);
    app.frames(1);
    do_the_workout(app);
    EXPECT_EQ(section_keys(app, "Date"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(stored_text(app, "Date", "0"), stored_text(app, "Date", "1"));
    EXPECT_EQ(stored_number(app, "Dailytotal", "1"), 10);
    EXPECT_EQ(stored_number(app, "save1", "Day"), 2);
    EXPECT_EQ(stored_number(app, "save1", "Total"), 20);
    EXPECT_EQ(app.log().count("notify"), 2u);
}

// A history of ten days, and a count that cannot be used for the next one:
// damaged, absent, at the top or naming a day the history holds. The day
// goes after the last one, Day becomes the count the history then holds, no
// entry is written over, and the user hears of it once.
class DamagedDayCount : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedDayCount, NeverWritesOverTheHistory) {
    std::string history = "[Date]\n", totals = "[Dailytotal]\n";
    for (int i = 0; i < 10; ++i) {
        history += std::to_string(i) + "=" + std::to_string(i + 1) + "/3/2026\n";
        totals += std::to_string(i) + "=" + std::to_string(20 + i) + "\n";
    }
    const std::string stored = GetParam();
    test_app app(not_launched());
    app.session().watch_saves(app.store());
    app.write_save_file("[save1]\nFirsttime = 0\nProgress = 111\n" +
                        (stored == "(absent)" ? std::string() : "Day=" + stored + "\n") + "\n" +
                        history + "\n" + totals);
    app.start();
    open_training_room(app);
    do_the_workout(app);
    ASSERT_EQ(screens(app), one_screen("training_control_4"));

    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(stored_text(app, "Date", std::to_string(i)), std::to_string(i + 1) + "/3/2026") << i;
        EXPECT_EQ(stored_number(app, "Dailytotal", std::to_string(i)), 20 + i) << i;
    }
    EXPECT_EQ(stored_text(app, "Date", "10"), "5/3/2026");
    EXPECT_EQ(stored_number(app, "Dailytotal", "10"), 10);
    EXPECT_EQ(stored_number(app, "save1", "Day"), 11);
    EXPECT_EQ(app.values().daysfollowed, 11);
    const auto repaired = app.log().named("day_count_repaired");
    ASSERT_EQ(repaired.size(), 1u);
    EXPECT_EQ(repaired[0]["day"], 11);
    EXPECT_EQ(repaired[0]["stored"], stored == "(absent)" ? sim::json(nullptr) : sim::json(stored));
    const auto messages = app.log().named("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"],
              "Your count of training days could not be used, so it was counted again from "
              "your history: 11 days. No day of your history was written over.");

    // The next day is recorded as any other, and nothing more is said.
    armed_press(app, 320, 750);  // Just right
    app.session().app().frame().go_to_room(room::room_training);
    app.frames(1);
    do_the_workout(app);
    EXPECT_EQ(stored_number(app, "Dailytotal", "11"), 10);
    EXPECT_EQ(stored_number(app, "save1", "Day"), 12);
    EXPECT_EQ(app.log().count("day_count_repaired"), 1u);
    EXPECT_EQ(app.log().count("message"), 1u);
}

INSTANTIATE_TEST_SUITE_P(StoredDays, DamagedDayCount,
                         ::testing::Values("(absent)", "", "-5", "nan", "2.5", "abc", "1e300",
                                           "1e9", "0", "3", "7"));

// A count that reads, with its key free, is used as it always was, however
// the history beside it looks: nothing is repaired or said.
TEST(DayCompletion, ACountWhoseKeyIsFreeIsUsedAsItIs) {
    test_app app(not_launched());
    app.session().watch_saves(app.store());
    reach_feedback(app, "111", "Day=2\n[Date]\n0=1/3/2026\n1=2/3/2026\n7=9/3/2026\n");
    EXPECT_EQ(stored_text(app, "Date", "2"), "5/3/2026");
    EXPECT_EQ(stored_text(app, "Date", "7"), "9/3/2026");
    EXPECT_EQ(stored_number(app, "save1", "Day"), 3);
    EXPECT_EQ(app.log().count("day_count_repaired"), 0u);
    EXPECT_EQ(app.log().count("message"), 0u);
}

TEST(DayCompletion, StoresThePlannedRepetitionsOfTheDay) {
    test_app app(not_launched());
    reach_feedback(app, "621");  // 40/47/48
    EXPECT_EQ(stored_number(app, "Dailytotal", "0"), 135);
}

}  // namespace
}  // namespace pelmora
