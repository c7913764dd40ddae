/*
 * Runs a screen_frame over a simulated platform with small probe controllers and checks the order
 * and timing of their hooks, then checks the band, canvas, image and date helpers. A frame test
 * launches the frame, hands the live probe a lambda for its press or timer hook, queues presses
 * and runs frames one at a time. The hooks write to one shared trace, and the outcome is read from
 * that trace, from the clicks in the platform's log and from the list of live kinds. Queued
 * presses and timers take effect inside run_frame, so a test sets them up before that call.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/bands.hpp"
#include "frame/controller.hpp"
#include "frame/date_time.hpp"
#include "frame/layout.hpp"
#include "sim/no_store.hpp"
#include "sim/sim_services.hpp"

namespace pelmora {
namespace {

using sim::no_store;

// Shared by all probes, so lines from different controllers interleave in the order they happened.
// The fixture empties it for each test; launch() then adds the first probe's creation, which is
// why tests that compare the whole trace clear it again after their set-up.
std::vector<std::string> trace;

// A probe screen that records its hooks and does what a test asks of it.
struct probe : controller {
    static constexpr std::string_view kind_name = "probe";
    // Left empty, these do nothing beyond the trace line and the click; the hooks test them before
    // calling.
    std::function<void(probe&, double, double)> press_action;
    std::function<void(probe&, int)> timer_action;
    std::string name = "probe";

    void on_creation() override { trace.push_back(name + ":create"); }
    void on_step() override { trace.push_back(name + ":step"); }
    void on_timer(int t) override {
        trace.push_back(name + ":timer" + std::to_string(t));
        if (timer_action) timer_action(*this, t);
    }
    // The trace line comes first, so whatever the action causes is recorded after it. The action
    // may destroy this very probe, yet the hook goes on to play_click(), so the object must stay
    // in memory until the hook has returned.
    void on_press(double x, double y) override {
        trace.push_back(name + ":press");
        if (press_action) press_action(*this, x, y);
        play_click();
    }
    void on_draw(canvas&) override { trace.push_back(name + ":draw"); }
    void on_destruction() override { trace.push_back(name + ":destroy"); }

    using controller::create;
    using controller::destroy;
    using controller::destroy_all;
    using controller::go_to_room;
    using controller::restart;
    using controller::set_timer;
    using controller::global_values;
};

// Lives outside every room, as the advert controller does.
struct forever : controller {
    // Records nothing in the trace, so a test can add one and still compare the trace line by
    // line.
    static constexpr std::string_view kind_name = "forever";
};

struct other_probe : probe {
    // Needed although it derives from probe: without it the inherited name would apply, and the
    // two kinds could not be told apart in live_kinds().
    static constexpr std::string_view kind_name = "other_probe";
    // Set in the constructor, before the creation hook runs, so even the first line reads
    // "other:create".
    other_probe() { name = "other"; }
};

// A screen that waits for arming and counts the presses that act on it.
struct armed_probe : controller {
    static constexpr std::string_view kind_name = "armed_probe";
    // Makes armed() answer false for the screen's first frames; probe declares no such wait and is
    // armed from the start.
    static constexpr tap_arming arming = tap_arming::waits;
    int acted = 0;
    void on_press(double, double) override {
        // The guard covers the action alone. The click below it plays for an early press too.
        if (armed()) ++acted;
        play_click();
    }
};

// A fresh frame for each test, with room_start opening a probe and room_record an other_probe.
// Nothing is launched yet, so a test can still replace an opener or add a launch hook.
class Frame : public ::testing::Test {
protected:
    Frame() : platform(store), frame(values, platform.platform()) {
        trace.clear();
        // The log asks for the frame number whenever it needs one, so the lambda reads it from the
        // live frame rather than keeping a number taken here.
        platform.log.set_frame_source([this] { return frame.event_frame(); });
        frame.set_room_opener(room::room_start, [](screen_frame& f) { f.create<probe>(); });
        frame.set_room_opener(room::room_record,
                              [](screen_frame& f) { f.create<other_probe>(); });
    }

    // The cast is unchecked: it holds only while the first live controller is a probe. That is so
    // after launch, where the room's probe comes before a forever made by the launch hook, but not
    // after a room change, when the surviving forever comes first.
    probe& live_probe() { return *static_cast<probe*>(frame.live_controllers().front()); }

    // The order of these members matters, as they are constructed from top to bottom: platform
    // takes store, and frame takes values and platform.
    no_store store;
    sim::sim_platform platform;
    globals values;
    screen_frame frame;
};

// create() must run the new controller's creation hook before it returns, so the caller can rely
// on what that hook set up.
TEST_F(Frame, CreationHookRunsInsideTheCreateCall) {
    frame.launch();
    probe& first = live_probe();
    first.press_action = [](probe& p, double, double) {
        p.create<other_probe>();
        trace.push_back("after create");
    };
    trace.clear();
    frame.queue_press(1, 1);
    frame.run_frame();
    // Stops here if lines are missing, since the indexing below would run past the end. More than
    // three are expected, as the frame goes on to step and draw.
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], "probe:press");
    EXPECT_EQ(trace[1], "other:create");
    EXPECT_EQ(trace[2], "after create");
}

// Both kinds click on a press, so a press that also reached the newcomer would count two clicks.
TEST_F(Frame, ControllerCreatedDuringAPressDoesNotReceiveIt) {
    frame.launch();
    live_probe().press_action = [](probe& p, double, double) {
        p.create<other_probe>();
        p.destroy();
    };
    frame.queue_press(1, 1);
    frame.run_frame();
    EXPECT_EQ(platform.log.count("click"), 1u);
    EXPECT_EQ(frame.live_kinds(), std::vector<std::string_view>{"other_probe"});
}

TEST_F(Frame, DestroyedControllerFinishesItsHookThenGetsNoHookAtAll) {
    frame.launch();
    // A timer of 1 runs out in the very next frame, and timers come before presses, so the probe
    // is gone by the time the queued press is handed out.
    live_probe().set_timer(0, 1);
    live_probe().timer_action = [](probe& p, int) {
        p.destroy();
        trace.push_back("after destroy");
    };
    frame.queue_press(1, 1);
    trace.clear();
    frame.run_frame();
    // The destruction hook runs inside destroy(), ahead of the rest of the timer hook. No press,
    // step or draw follows.
    EXPECT_EQ(trace, (std::vector<std::string>{"probe:timer0", "probe:destroy", "after destroy"}));
    EXPECT_TRUE(frame.live_kinds().empty());
    EXPECT_EQ(platform.log.count("click"), 0u);
}

TEST_F(Frame, LaterStepsOfAHookRunAfterDestroyAndTheClickStillPlays) {
    frame.launch();
    live_probe().press_action = [](probe& p, double, double) { p.destroy(); };
    frame.queue_press(1, 1);
    frame.run_frame();
    EXPECT_EQ(platform.log.count("click"), 1u);
}

// A frame goes timers, presses, steps, drawing; a timer's changes are thus seen by a press in the
// same frame, and both are seen by the drawing.
TEST_F(Frame, FrameStepsRunInOrder) {
    frame.launch();
    live_probe().set_timer(1, 1);
    frame.queue_press(1, 1);
    trace.clear();
    frame.run_frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"probe:timer1", "probe:press", "probe:step",
                                               "probe:draw"}));
}

// go_to_room() only asks for the change. The old screen still steps and draws in this frame, then
// is destroyed before the new one is created, so the two never overlap.
TEST_F(Frame, RoomChangeTakesPlaceAtTheEndOfTheFrame) {
    frame.set_launch_hook([](screen_frame& f) { f.create_outside_rooms<forever>(); });
    frame.launch();
    live_probe().press_action = [](probe& p, double, double) {
        p.go_to_room(room::room_record);
        trace.push_back("after go");
    };
    frame.queue_press(1, 1);
    trace.clear();
    frame.run_frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"probe:press", "after go", "probe:step",
                                               "probe:draw", "probe:destroy", "other:create"}));
    EXPECT_EQ(frame.current_room(), room::room_record);
    // The forever was created outside the rooms, so leaving the room does not end it.
    EXPECT_EQ(frame.live_kinds(), (std::vector<std::string_view>{"forever", "other_probe"}));
    EXPECT_EQ(platform.log.count("click"), 1u);
}

// Restart goes further than a room change: it ends the forever as well, resets the globals and
// runs the launch hook again.
TEST_F(Frame, RestartEndsEveryControllerAndStartsAfresh) {
    int launches = 0;
    frame.set_launch_hook([&](screen_frame& f) {
        ++launches;
        f.create_outside_rooms<forever>();
    });
    frame.launch();
    values.total = 99;
    live_probe().press_action = [](probe& p, double, double) { p.restart(); };
    frame.queue_press(1, 1);
    trace.clear();
    frame.run_frame();
    EXPECT_EQ(trace.back(), "probe:create");
    EXPECT_EQ(launches, 2);
    // The room's probe stands first because the start room opens before the launch hook makes its
    // forever. One of each shows that the old pair is gone.
    EXPECT_EQ(frame.live_kinds(), (std::vector<std::string_view>{"probe", "forever"}));
    EXPECT_EQ(values.total, 0);
}

// Kinds are matched exactly: the probe that makes the call survives, although other_probe derives
// from it.
TEST_F(Frame, DestroyAllEndsEveryLiveControllerOfAKind) {
    frame.launch();
    probe& first = live_probe();
    first.create<other_probe>();
    first.create<other_probe>();
    first.destroy_all<other_probe>();
    EXPECT_EQ(frame.live_kinds(), std::vector<std::string_view>{"probe"});
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "other:destroy"), 2);
}

// A timer fires once and has to be set again. Set from its own hook in frame 30, it counts 30
// further frames and fires in 60, then 90; the fourth would come in 120, beyond the 95 run here.
TEST_F(Frame, TimerSetInItsOwnHookTicksAgain) {
    frame.launch();
    std::vector<long> fired;
    live_probe().set_timer(0, 30);
    live_probe().timer_action = [&](probe& p, int) {
        fired.push_back(frame.frame_number());
        p.set_timer(0, 30);
    };
    for (int i = 0; i < 95; ++i) frame.run_frame();
    EXPECT_EQ(fired, (std::vector<long>{30, 60, 90}));
}

// A screen opened at launch, by a room change at the end of a frame, from a
// press or from a timer all act from the 15th frame after the one that made
// them; every earlier press only clicks. A screen that does not wait acts at
// once.
TEST_F(Frame, ArmingCountsFifteenWholeFramesHoweverTheScreenCameToBe) {
    frame.set_room_opener(room::room_record, [](screen_frame& f) { f.create<armed_probe>(); });
    // Searches by kind, since the armed screen stands behind the probe that made it in the first
    // two cases.
    const auto armed_one = [&]() -> armed_probe* {
        for (controller* c : frame.live_controllers())
            if (c->kind() == armed_probe::kind_name) return static_cast<armed_probe*>(c);
        return nullptr;
    };
    // Presses once a frame until one acts; the frames that took, counted
    // from the frame that made the screen.
    const auto frames_to_act = [&](long made) {
        armed_probe* screen = armed_one();
        // An EXPECT with a return by hand, because ASSERT can be used only in a function returning
        // void, and this lambda returns a count.
        EXPECT_NE(screen, nullptr);
        if (!screen) return -1L;
        // The limit of 100 frames turns a screen that never arms into a failed comparison instead
        // of an endless loop.
        while (screen->acted == 0 && frame.frames_run() < made + 100) {
            frame.queue_press(320, 750);
            frame.run_frame();
        }
        return frame.frames_run() - made;
    };

    frame.launch();
    bool made = false;
    live_probe().press_action = [&made](probe& p, double, double) {
        // The probe stays live and receives the presses of frames_to_act too. Without the flag
        // each of them would create another armed_probe.
        if (!std::exchange(made, true)) p.create<armed_probe>();
    };
    frame.queue_press(1, 1);
    frame.run_frame();
    // If the press creates the screen in frame 1, the presses of frames 2 to 15 only click and
    // that of frame 16 acts: 16 - 1 = 15.
    EXPECT_EQ(frames_to_act(frame.frames_run()), arming_frames) << "made by a press";
    EXPECT_TRUE(live_probe().armed()) << "a probe acts at once";

    // Clears away the screen that has already acted, so armed_one() cannot find it in place of the
    // next.
    live_probe().destroy_all<armed_probe>();
    live_probe().set_timer(0, 1);
    live_probe().timer_action = [](probe& p, int) { p.create<armed_probe>(); };
    frame.run_frame();
    EXPECT_EQ(frames_to_act(frame.frames_run()), arming_frames) << "made by a timer";

    live_probe().go_to_room(room::room_record);
    frame.run_frame();
    EXPECT_EQ(frames_to_act(frame.frames_run()), arming_frames) << "made by a room change";

    // A second frame, because the case needs a launch of its own with an armed_probe in the start
    // room. No frame has run when the screen is made, so the count starts from 0.
    screen_frame fresh(values, platform.platform());
    fresh.set_room_opener(room::room_start, [](screen_frame& f) { f.create<armed_probe>(); });
    fresh.launch();
    auto& launched = *static_cast<armed_probe*>(fresh.live_controllers().front());
    long frames = 0;
    while (launched.acted == 0 && frames < 100) {
        fresh.queue_press(320, 750);
        fresh.run_frame();
        ++frames;
    }
    EXPECT_EQ(frames, arming_frames) << "made at launch, before the first frame";
}

// A strict band leaves out both its ends, a half-open one takes in its lower end. Two half-open
// bands that meet at 700 therefore never both hold it, nor leave it to neither.
TEST(Bands, StrictAndHalfOpenBounds) {
    EXPECT_FALSE(middle_button_band.holds(700));
    EXPECT_TRUE(middle_button_band.holds(700.5));
    EXPECT_FALSE(middle_button_band.holds(800));
    constexpr half_open_band just_right{700, 800};
    EXPECT_TRUE(just_right.holds(700));
    EXPECT_FALSE(just_right.holds(800));
    constexpr open_box easy{{60, 220}, {400, 460}};
    EXPECT_TRUE(easy.holds(61, 401));
    // The x of 220 lies on the right edge and fails; in the next line x is inside and the y of 460
    // fails. Both directions must hold.
    EXPECT_FALSE(easy.holds(220, 430));
    EXPECT_FALSE(easy.holds(100, 460));
}

TEST(Canvas, StyleStaysInForceAcrossFramesAndNumbersAreWhole) {
    canvas c;
    c.set_font(font_heading);
    c.set_colour(text_colour::white);
    c.text(1, 2, "a\r\nb");
    // Drops the text drawn so far but keeps font and colour, so two ops remain below, and the
    // number is drawn in the heading font and white.
    c.begin_frame();
    c.number(3, 4, 42.9);
    c.image(image::img_icon, 9, 5, 6);
    ASSERT_EQ(c.ops().size(), 2u);
    const auto& t = std::get<text_op>(c.ops()[0]);
    EXPECT_EQ(t.font, font_heading);
    EXPECT_EQ(t.colour, text_colour::white);
    // The fraction is cut off, not rounded: 42.9 gives 42. In the same way -0.4 gives "0", without
    // a minus sign.
    EXPECT_EQ(t.text, "42");
    // A frame number past the last wraps round by the remainder.
    EXPECT_EQ(std::get<image_op>(c.ops()[1]).frame, 9 % image_frames(image::img_icon));
    EXPECT_EQ(whole_number_text(-0.4), "0");
    EXPECT_EQ(whole_number_text(1e300).size(), 301u);
}

// A renderer lays out at most 320 characters of a line, whole characters
// only, and no more than four bytes for each.
TEST(Canvas, ADrawnLineIsCutToWhatCouldStandAcrossTheScreen) {
    const std::string e_acute = "\xC3\xA9", emoji = "\xF0\x9F\x92\xAA";
    std::string accents, emojis;
    // 400 characters of two and four bytes, so the cut falls at 320 characters: 640 and 1280
    // bytes.
    for (int i = 0; i < 400; ++i) accents += e_acute, emojis += emoji;
    const struct {
        std::string line;
        std::size_t kept_bytes;
    } cases[] = {
        {"", 0},
        {"5/3/2026", 8},
        {std::string(320, '9'), 320},
        {std::string(321, '9'), 320},
        {std::string(1 << 20, '9'), 320},
        {accents, 640},
        {emojis, 1280},
        {std::string(2000, '\x80'), 1280},  // no character starts: cut by its bytes
        {std::string(319, 'a') + e_acute + "b", 321},
    };
    // In the last case 319 letters and the two-byte accent make 320 characters in 321 bytes; the
    // "b" is the 321st character and is dropped, while the accent stays whole.
    for (const auto& c : cases) EXPECT_EQ(drawn_part(c.line), c.line.substr(0, c.kept_bytes));
    // The limit applies to each line afresh. Line breaks are kept, including those of an empty
    // line and, below, one at the end.
    EXPECT_EQ(drawn_text(std::string(500, 'a') + "\r\n\r\nshort\r\n" + std::string(500, 'b')),
              std::string(320, 'a') + "\r\n\r\nshort\r\n" + std::string(320, 'b'));
    EXPECT_EQ(drawn_text("a\r\nb\r\n"), "a\r\nb\r\n");
}

TEST(Images, CatalogueNamesAndFrames) {
    EXPECT_EQ(image_name(image::img_reset_everthing), "img_reset_everthing");
    EXPECT_EQ(image_frames(image::img_easy), 2);
    EXPECT_EQ(image_frames(image::img_8), 2);
    EXPECT_EQ(image_frames(image::img_done), 1);
    EXPECT_EQ(level_button_image(6), image::img_6);
}

// A label names its button for keyboard focus and screen readers, so no two
// buttons share one; a badge sits beside a label, and selectable buttons
// have none.
TEST(Images, EveryButtonHasALabelOfItsOwn) {
    std::set<std::string_view> labels;
    for (const image_entry& entry : image_catalogue()) {
        if (entry.label.empty()) {
            EXPECT_FALSE(entry.badge) << entry.name;
            continue;
        }
        // insert() reports false in second when the label is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(labels.insert(entry.label).second) << entry.name << ": " << entry.label;
        if (entry.frames > 1) {
            EXPECT_FALSE(entry.badge) << entry.name;
        }
    }
    EXPECT_EQ(image_info(image::img_reset_everthing).label, "Reset Everything");
    EXPECT_EQ(image_info(image::img_6).label, "6");
    EXPECT_TRUE(image_info(image::img_done).badge);
    EXPECT_TRUE(image_info(image::img_1_200).label.empty());
}

// A moment is a count of days as a double: 0 is 30 December 1899, 1 January 1900 is 2, and the
// fraction is the time of day, so 21:30 is 21.5 / 24. Adding 1 moves to the next day at the same
// time.
TEST(DateTime, CalendarRoundTripAndTexts) {
    const double t = date_time_from_calendar({2026, 3, 5, 21, 30, 0});
    EXPECT_NEAR(t - std::floor(t), 21.5 / 24, 1e-9);
    EXPECT_EQ(date_text(t), "5/3/2026");
    EXPECT_EQ(iso_text(t + 1), "2026-03-06T21:30:00");
    EXPECT_EQ(date_time_from_calendar({1899, 12, 30, 0, 0, 0}), 0);
    EXPECT_EQ(date_time_from_calendar({1900, 1, 1, 0, 0, 0}), 2);
    double parsed = 0;
    ASSERT_TRUE(parse_iso_text("2026-12-31T23:59:59", parsed));
    EXPECT_EQ(iso_text(parsed), "2026-12-31T23:59:59");
    EXPECT_EQ(date_text(parsed), "31/12/2026");
    // Years 1 to 9999 are accepted. 2000 has a 29 February as it divides by 400; 1900, among the
    // refused, does not.
    for (const char* good : {"2024-02-29T12:00:00", "2000-02-29T00:00:00", "0001-01-01T00:00:00",
                             "9999-12-31T23:59:59"}) {
        EXPECT_TRUE(parse_iso_text(good, parsed)) << good;
        EXPECT_EQ(iso_text(parsed), good);
    }
    for (const char* bad :
         {"2026-02-30T10:00:00", "2026-13-01T00:00:00", "2026-1-01T00:00:00",
          "2026-01-01 00:00:00", "2026-01-01T00:00:00x", "",
          // Signs and blanks fill a field's width without being digits.
          "+026-03-05T21:30:00", "-026-03-05T21:30:00", " 026-03-05T21:30:00",
          "2026-+3-05T21:30:00", "2026-03- 5T21:30:00", "2026-03-05T-1:30:00",
          "2026-03-05T21:+0:00", "2026-03-05T21:30: 0", "2026-03-05t21:30:00",
          "2026-03-05T21:30:0x", "2026/03/05T21:30:00",
          // Out of the calendar or the clock.
          "0000-01-01T00:00:00", "2026-00-10T00:00:00", "2026-03-00T00:00:00",
          "2026-04-31T00:00:00", "2025-02-29T00:00:00", "1900-02-29T00:00:00",
          "2026-03-05T24:00:00", "2026-03-05T21:60:00", "2026-03-05T21:30:60"})
        EXPECT_FALSE(parse_iso_text(bad, parsed)) << bad;
    // Values that no calendar date fits still give a text: not-a-number falls back to day 0, and a
    // huge value stops at the last day of year 9999.
    EXPECT_EQ(date_text(std::nan("")), "30/12/1899");
    EXPECT_EQ(date_text(1e300), "31/12/9999");
}

// A part of a second never rounds up: 23:59:59.999 still belongs to 5 March, and only a whole
// second more reaches 6 March.
TEST(DateTime, AMomentBelongsToTheSecondAndTheDayItFallsIn) {
    const double last_second = date_time_from_calendar({2025, 3, 5, 23, 59, 59});
    const double second = 1.0 / 86400;
    for (const double into_it : {0.0, 0.53, 0.999}) {
        EXPECT_EQ(date_text(last_second + into_it * second), "5/3/2025") << into_it;
        EXPECT_EQ(iso_text(last_second + into_it * second), "2025-03-05T23:59:59") << into_it;
        EXPECT_EQ(date_text(last_second + into_it * second + 1), "6/3/2025") << into_it;
    }
    EXPECT_EQ(date_text(last_second + second), "6/3/2025");
    // Days added to a time of day keep it to the second, however far on.
    const double evening = date_time_from_calendar({2026, 3, 5, 21, 30, 0});
    // 21:30 is 0.8958333... of a day, which a double cannot hold exactly, and the error shifts as
    // days are added. Plain truncation could then show 21:29:59. The 11 characters skipped are the
    // date and its "T".
    for (const double days : {1.0, 2.0, 365.0, 3650.0})
        EXPECT_EQ(iso_text(evening + days).substr(11), "21:30:00") << days;
    EXPECT_EQ(iso_text(date_time_from_calendar({9999, 12, 31, 23, 59, 59})),
              "9999-12-31T23:59:59");
}

}  // namespace
}  // namespace pelmora
