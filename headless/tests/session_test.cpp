/*
 * Checks a session run without a window, from launch to screenshots, by feeding it script text and
 * direct calls and reading back what it reports. Input given by a press, answer or cancel line
 * takes effect in the frame run after it, so those lines are followed by a frames line before the
 * result is read. Results come back by several ways: logged events stamped with their frame, the
 * dump of the current state, the notes about commands that could not be done, and the draw list.
 * Two tests build a headless_session over a no_store themselves; the others go through test_app,
 * which also holds the events for reading later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/date_time.hpp"
#include "frame/draw_list_json.hpp"
#include "headless/dump.hpp"
#include "sim/no_store.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora::sim {
namespace {

// A screen the tests put beside the app's own, to see what the session
// hands out and to ask for what the app's screens would.
struct probe : controller {
    // The name under which live_kinds() and the dump's controllers list show the probe.
    static constexpr std::string_view kind_name = "probe";
    std::vector<dialog_answer> answers;
    std::vector<std::pair<double, double>> presses;
    // When set, the press handler asks for a restart, so the restart falls inside a running frame
    // as it would from a button.
    bool restart_on_press = false;

    void on_press(double x, double y) override {
        presses.emplace_back(x, y);
        if (restart_on_press) restart();
    }
    void on_answer(const dialog_answer& answer) override { answers.push_back(answer); }
    // Returns the id of the question; the answer that arrives later in on_answer carries the same
    // id, which is how a test pairs the two.
    int ask(std::string_view prompt, int default_value) {
        return platform().dialog.ask(prompt, default_value);
    }
};

// The probe lives in the app's own frame and joins after the screens already there, which is why
// it comes last in live_kinds(). Tests keep the reference to read its lists once frames have run.
probe& add_probe(test_app& t) { return t.session().app().frame().create<probe>(); }

std::vector<json> events_named(test_app& t, std::string_view name) { return t.log().named(name); }

// An event carries the number of the frame it belongs to, a dump the number of frames run so far.
// Launch events therefore say 1 while a dump taken right after launch says 0; two frames later it
// says 2, and the frame that delivers the press makes it 3.
TEST(HeadlessSession, LaunchIsPartOfTheFirstFrameAndDumpsCarryTheLastFrameRun) {
    test_app t;
    ASSERT_FALSE(t.events().empty());
    for (const json& e : t.events()) EXPECT_EQ(e["frame"], 1) << e.dump();
    const std::vector<json> rooms = events_named(t, "room");
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].dump(), R"({"frame":1,"event":"room","room":"room_start"})");

    EXPECT_EQ(t.dump()["frame"], 0);
    t.run_script("frames 2\n");
    EXPECT_EQ(t.dump()["frame"], 2);

    probe& p = add_probe(t);
    t.run_script("press 5 5.5\nframes 1\n");
    ASSERT_EQ(p.presses.size(), 1u);
    EXPECT_EQ(p.presses[0], std::make_pair(5.0, 5.5));
    EXPECT_EQ(t.dump()["frame"], 3);
}

TEST(HeadlessSession, EveryDumpedEventIsPrintedInOrderWithFrameAndEventFirst) {
    // Launch is held back so that the output is set before start() raises the first room event.
    test_app t{{.launch = false}};
    std::vector<std::string> lines;
    t.session().set_output([&](const json& e) { lines.push_back(json_line(e)); });
    t.start();
    t.run_script("frames 2\ndump\n");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), R"({"frame":1,"event":"room","room":"room_start"})");
    // Searching backwards from position 0 can match just at the start, so a result of 0 means the
    // line begins with this text. The rest of the dump is left open, as other tests cover it.
    EXPECT_EQ(lines.back().rfind(R"({"frame":2,"event":"dump","room":"room_start",)", 0), 0u)
        << lines.back();
}

TEST(Dump, HoldsTheRoomTheLiveKindsEveryGlobalAndTheLastFrame) {
    test_app t;
    t.frames(1);
    add_probe(t);
    const json d = t.dump();

    std::vector<std::string> keys;
    for (const auto& [key, value] : d.items()) keys.push_back(key);
    // Compared in order and not as a set: the names are not alphabetical, so the dump has to keep
    // the order in which its keys were added. A new key must be added here at its place.
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "event", "room", "controllers", "paused",
                                              "appbar", "globals", "draws", "focus", "buttons",
                                              "overlays", "reading", "told"}));
    EXPECT_EQ(d["event"], "dump");
    EXPECT_EQ(d["room"], "room_start");
    EXPECT_EQ(d["controllers"], json(t.live_kinds()));
    EXPECT_EQ(d["controllers"].back(), "probe");
    EXPECT_EQ(d["draws"], draw_list_json(t.draws()));
    // Over the main menu only the banner the adverts added; it reads its
    // title, then its buttons.
    EXPECT_EQ(d["overlays"], json::parse(R"({"modal":null,"banner":true,"toast":null})"));
    EXPECT_EQ(d["reading"]["items"][0], json::parse(R"({"heading":"Pelmora"})"));
    EXPECT_EQ(d["reading"]["items"][1]["button"], "Training");

    std::vector<std::string> names;
    for (const auto& [key, value] : d["globals"].items()) names.push_back(key);
    // The globals are checked the same way, by name and position, so one that is added, dropped or
    // moved shows up here.
    EXPECT_EQ(names, (std::vector<std::string>{"progress", "set1", "set2", "set3", "level", "set",
                                               "display", "dailytotal", "total", "daysfollowed",
                                               "nextworkout", "firsttime", "beginningset",
                                               "title", "inter", "AskedForLogin"}));
    EXPECT_TRUE(d["globals"]["title"].is_string());
}

TEST(Dump, GlobalsKeepTheirValuesAndNonFiniteNumbersBecomeNull) {
    globals v;
    v.progress = 212;
    v.total = 12.5;
    // Day 46086 plus 21.5/24, which is 5 March 2026 at 21:30. It takes 17 digits to write, so a
    // shortened number would not compare equal below.
    v.nextworkout = 46086.895833333336;
    // JSON has no form for NaN or infinity; the key has to stay in the object with null as its
    // value, not vanish.
    v.daysfollowed = std::nan("");
    v.beginningset = std::numeric_limits<double>::infinity();
    v.title = "Pelmora";
    v.AskedForLogin = 1;
    const json g = globals_json(v);
    // Compared as text, since a JSON 212.0 would also equal 212; the written form must have no
    // fraction.
    EXPECT_EQ(json_line(g["progress"]), "212");
    EXPECT_EQ(g["total"], 12.5);
    EXPECT_EQ(g["nextworkout"], 46086.895833333336);
    EXPECT_TRUE(g["daysfollowed"].is_null());
    EXPECT_TRUE(g["beginningset"].is_null());
    EXPECT_EQ(g["title"], "Pelmora");
    EXPECT_EQ(g["AskedForLogin"], 1);
    EXPECT_NE(json_line(g).find(R"("daysfollowed":null)"), std::string::npos);
}

TEST(Dump, DrawListKeepsDrawingOrderStyleAndLineBreaks) {
    const draw_list draws = {
        text_op{font_heading, text_align::left, text_colour::white, 40, 612.5, "Day 1\r\nof 3"},
        image_op{image::img_easy, 1, 320, 650},
        image_op{image::img_1_200, 0, 320, 580},
        text_op{font_title, text_align::center, text_colour::black, 320, 230, "Pelmora"},
        image_op{image::img_done, 0, 320, 850},
    };
    // A text op and an image op have their own fields. The label fields follow "frames" just for
    // images that have a label: img_easy and img_done carry them, img_1_200 ends at "frames". CR
    // LF inside a text is escaped, not split into lines.
    const std::string expected =
        R"([{"op":"text","font":2,"align":"left","colour":"white","x":40,"y":612.5,)"
        R"("text":"Day 1\r\nof 3"},)"
        R"({"op":"image","image":"img_easy","frame":1,"x":320,"y":650,"frames":2,)"
        R"("label":"Easy","badge":false,"label_font":4,"condensed":false,"label_x":320,)"
        R"("label_y":650,"placeholder_font":4},)"
        R"({"op":"image","image":"img_1_200","frame":0,"x":320,"y":580,"frames":1},)"
        R"({"op":"text","font":1,"align":"center","colour":"black","x":320,"y":230,)"
        R"("text":"Pelmora"},)"
        R"({"op":"image","image":"img_done","frame":0,"x":320,"y":850,"frames":1,)"
        R"("label":"Done","badge":true,"label_font":4,"condensed":false,"label_x":320,)"
        R"("label_y":850,"placeholder_font":4}])";
    EXPECT_EQ(json_line(draw_list_json(draws)), expected);
    // The web page reads the same form, written without a JSON library.
    EXPECT_EQ(draw_list_json_text(draws), expected);
}

TEST(Dump, ThePagesFormWritesTheBytesOfTheDumpsForOddTextsAndNumbers) {
    // Picked to hit the places where two writers may differ: quotes and backslashes, control
    // characters with a short escape and without one, UTF-8 bytes beyond ASCII, an empty text, a
    // very large and a repeating number, negative zero, and 2^53 + 1, which a double holds as
    // 9007199254740992.
    const draw_list draws = {
        text_op{font_body, text_align::center, text_colour::black, 0.1, -2.75,
                "\"quoted\" back\\slash\b\f\t\x01\x1f caf\xc3\xa9"},
        text_op{font_body, text_align::center, text_colour::black, 1e300, 1.0 / 3, ""},
        image_op{image::img_icon, 7, -0.0, 9007199254740993.0},
    };
    EXPECT_EQ(draw_list_json_text(draws), json_line(draw_list_json(draws)));
}

// Every frame of a first training day, through each screen it passes.
TEST(Dump, TheWebPageReadsTheDumpsFormOfEveryFrame) {
    test_app t;
    // Compares the two written forms of the draw list as it is after the latest frame.
    const auto same_form = [&t] {
        return draw_list_json_text(t.draws()) == json_line(draw_list_json(t.draws()));
    };
    std::size_t frames = 0;
    // Differences are counted, not asserted on the spot, so a fault that touches many frames gives
    // one message with the totals.
    std::size_t differing = 0;
    for (const char* step :
         {"frames 15", "press 320 640", "frames 2", "answer 15", "press 320 750", "frames 15",
          "press 320 750", "frames 2", "press 320 850", "frames 15", "press 320 850",
          "frames 15", "press 320 850", "frames 15", "press 320 850", "frames 15",
          "press 320 850", "frames 15", "press 320 850", "frames 16", "press 320 750",
          "frames 16", "press 320 850", "frames 16", "press 320 850", "frames 2"}) {
        const std::string command(step);
        // A frames step is taken apart and run one frame at a time, because handing it to the
        // script would leave just the last of its frames to compare. The number starts after the
        // seven characters of "frames ", so "frames 15" gives 15 passes; the steps add up to 159
        // frames.
        if (command.starts_with("frames ")) {
            for (int i = std::stoi(command.substr(7)); i > 0; --i) {
                t.frames(1);
                ++frames;
                differing += same_form() ? 0 : 1;
            }
        } else {
            t.run_script(command + "\n");
        }
    }
    EXPECT_EQ(differing, 0u) << "of " << frames << " frames";
    // Without this check the comparison could pass on a run that got stuck on an early screen.
    EXPECT_EQ(t.live_kinds().back(), "start_control") << "the day ran to the main menu";
}

TEST(Dump, TextThatIsNotUtf8IsWrittenNotThrown) {
    globals v;
    // The byte 0xff cannot occur in UTF-8. The writer has to put U+FFFD in its place, the three
    // bytes EF BF BD expected below, and keep the text around it.
    v.title = "Pel\xffmora";
    std::string line;
    EXPECT_NO_THROW(line = json_line(globals_json(v)));
    EXPECT_NE(line.find("\"title\":\"Pel\xEF\xBF\xBDmora\""), std::string::npos) << line;
}

TEST(HeadlessSession, AnswerAndCancelReachTheOpenQuestionAtTheNextFrame) {
    test_app t;
    probe& p = add_probe(t);

    // With no question open both commands are dropped with a note naming the script line and its
    // text, and the script goes on to its next line.
    t.run_script("answer 5\ncancel\nframes 1\n");
    EXPECT_TRUE(p.answers.empty());
    ASSERT_EQ(t.notes().size(), 2u);
    EXPECT_NE(t.notes()[0].find("script line 1 'answer 5': no question is open"),
              std::string::npos)
        << t.notes()[0];
    EXPECT_NE(t.notes()[1].find("line 2 'cancel'"), std::string::npos) << t.notes()[1];

    const int first = p.ask("How many?", 10);
    const std::vector<json> asks = events_named(t, "ask");
    ASSERT_EQ(asks.size(), 1u);
    // One frame has been run, so a question asked now belongs to the coming frame 2.
    EXPECT_EQ(asks[0].dump(),
              R"({"frame":2,"event":"ask","id":)" + std::to_string(first) +
                  R"(,"prompt":"How many?","default":10})");

    // The command is accepted at once but the probe hears of it in the next frame, hence the empty
    // list before t.frames(1) and one answer after it.
    t.run_script("answer -3\n");
    EXPECT_TRUE(p.answers.empty());
    t.frames(1);
    ASSERT_EQ(p.answers.size(), 1u);
    EXPECT_EQ(p.answers[0].id, first);
    EXPECT_TRUE(p.answers[0].confirmed);
    EXPECT_EQ(p.answers[0].value, -3);

    const int second = p.ask("Again?", 0);
    // The cancel closes the question in the first frame, so "answer 4" finds none open: it adds
    // the third note and no third answer.
    t.run_script("cancel\nframes 1\nanswer 4\nframes 1\n");
    ASSERT_EQ(p.answers.size(), 2u);
    EXPECT_EQ(p.answers[1].id, second);
    EXPECT_FALSE(p.answers[1].confirmed);
    EXPECT_EQ(t.notes().size(), 3u);
}

TEST(HeadlessSession, ClockStartsAtTheGivenTimeAndAdvancesAThirtiethOfASecondAFrame) {
    test_app t;
    clock_source& clock = t.platform().clock;
    EXPECT_EQ(iso_text(clock.now()), "2026-03-05T21:30:00");
    t.frames(30);
    EXPECT_EQ(iso_text(clock.now()), "2026-03-05T21:30:01");
    // With the 30 frames already run this makes 30 * 3600 = 108000 frames, exactly one hour. The
    // tolerance is in days, 1e-9 of one being under a tenth of a millisecond, so small errors
    // adding up over the frames would show.
    t.frames(30 * 3600 - 30);
    double expected = 0;
    ASSERT_TRUE(parse_iso_text("2026-03-05T22:30:00", expected));
    EXPECT_NEAR(clock.now(), expected, 1e-9);

    t.run_script("now 2027-01-01T08:00:00\n");
    EXPECT_EQ(iso_text(clock.now()), "2027-01-01T08:00:00");
    ASSERT_TRUE(parse_iso_text("2027-01-01T08:00:00", expected));
    t.frames(15);
    // The clock counts in days, so the difference times 86400 is in seconds: 15 frames at 30 a
    // second are 0.5. This also shows that the clock runs on from the time set by the script.
    EXPECT_NEAR((clock.now() - expected) * 86400.0, 0.5, 1e-6);
}

TEST(HeadlessSession, RestartIsReportedThenTheFirstRoomAgainInThatFrame) {
    test_app t;
    t.frames(4);
    add_probe(t).restart_on_press = true;
    t.press(5, 5);
    std::vector<std::string> names;
    // Frame 5 is the one that took the press. Its click is left out so that the list begins with
    // what the restart caused.
    for (const json& e : t.events())
        if (e["frame"] == 5 && e["event"] != "click") names.push_back(e["event"]);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "restart");
    EXPECT_EQ(names[1], "room");
    EXPECT_EQ(events_named(t, "room").back()["room"], "room_start");
    EXPECT_EQ(events_named(t, "room").back()["frame"], 5);
}

TEST(HeadlessSession, SocialAndAdvertCommandsSetWhatThePlatformAnswers) {
    test_app t;
    sim_platform& p = t.platform();
    EXPECT_EQ(p.social.login_status(), login_status::idle);
    EXPECT_EQ(p.ads.interstitial_status(), interstitial_status::idle);
    const int before = p.social.send_request("me/feed", "POST", {});
    EXPECT_EQ(p.social.post_result(before), post_outcome::succeeded);

    // These settings hold from the moment the line is run; no frame is needed between the script
    // and the checks.
    t.run_script("social AUTHORISED\nad Ready\nsocial-result fail\n");
    EXPECT_EQ(p.social.login_status(), login_status::authorised);
    EXPECT_EQ(p.ads.interstitial_status(), interstitial_status::ready);
    const int after = p.social.send_request("me/feed", "POST", {{"message", "hi"}});
    EXPECT_EQ(p.social.post_result(after), post_outcome::failed);
    // The outcome belongs to the request and is settled when it is sent: the one sent earlier
    // still reports success after the setting has changed to fail.
    EXPECT_EQ(p.social.post_result(before), post_outcome::succeeded);
    EXPECT_EQ(events_named(t, "social_post").back()["fields"], json({{"message", "hi"}}));

    t.run_script("social-result ok\n");
    EXPECT_EQ(p.social.post_result(p.social.send_request("me/feed", "POST", {})),
              post_outcome::succeeded);
}

TEST(HeadlessSession, WithTheRunnersSettingsEveryEventIsStreamedAndNoneIsHeld) {
    no_store store;
    // Default settings, unlike the ones test_app uses: events go to the output and are not kept,
    // so a long run does not grow the log.
    headless_session session(store, session_settings{});
    std::size_t streamed = 0;
    std::size_t clicks = 0;
    session.set_output([&](const json& e) {
        ++streamed;
        if (e["event"] == "click") ++clicks;
    });
    session.launch();
    std::string script = "frames 15\n";
    for (int i = 0; i < 10000; ++i) script += "press 10 10\nframes 1\n";
    // read_commands hands over the commands one by one and returns an error text, empty when the
    // whole script could be read.
    EXPECT_EQ(read_commands(script, [&](const script_command& c) { session.run(c); }), "");

    EXPECT_EQ(clicks, 10000u);
    EXPECT_GT(streamed, clicks);
    EXPECT_EQ(session.platform().log.held(), 0u);
    // Asking a log that holds nothing for its events is an error, so a caller is not handed an
    // empty list that looks like a quiet run.
    EXPECT_THROW(session.platform().log.events(), std::logic_error);
}

TEST(HeadlessSession, SystemTellsIosApart) {
    EXPECT_TRUE(test_app({.system = system_kind::ios}).platform().system.is_ios());
    EXPECT_FALSE(test_app({.system = system_kind::android}).platform().system.is_ios());
    EXPECT_FALSE(test_app().platform().system.is_ios());
}

// Records what the session asks to have written instead of writing a picture. The files add up
// over the calls while draws and overlays keep the latest one, by value, so they can be compared
// after the call has returned. With succeed off it fails as a real recorder would, with a reason
// in error.
struct fake_recorder : frame_recorder {
    bool succeed = true;
    std::vector<std::filesystem::path> files;
    draw_list draws;
    screen_overlays overlays;
    bool write_png(const draw_list& d, const screen_overlays& o, const std::filesystem::path& file,
                   std::string& error) override {
        draws = d;
        overlays = o;
        files.push_back(file);
        if (!succeed) error = "disk full";
        return succeed;
    }
};

TEST(HeadlessSession, ScreenshotGoesToTheRecorderOrIsSkippedWithANote) {
    test_app t;
    // No recorder is set yet: the screenshot becomes a note and the frame after it still runs, so
    // the dump below says 2.
    t.run_script("frames 1\nscreenshot menu.png\nframes 1\n");
    ASSERT_EQ(t.notes().size(), 1u);
    EXPECT_NE(t.notes()[0].find("line 2 'screenshot menu.png'"), std::string::npos);
    EXPECT_NE(t.notes()[0].find("no screenshot is written to menu.png"), std::string::npos);
    EXPECT_EQ(t.dump()["frame"], 2);

    fake_recorder recorder;
    t.session().set_recorder(&recorder);
    add_probe(t).ask("How many?", 10);
    t.run_script("frames 1\nscreenshot shots/a.png\n");
    ASSERT_EQ(recorder.files.size(), 1u);
    EXPECT_EQ(recorder.files[0], "shots/a.png");
    EXPECT_EQ(draw_list_json(recorder.draws), draw_list_json(t.draws()));
    // Both steps are checked before the text is read, as there may be no overlay and an overlay
    // may have nothing to show.
    ASSERT_TRUE(recorder.overlays.shown && recorder.overlays.shown->view());
    EXPECT_EQ(recorder.overlays.shown->view()->text, "How many?");
    // Still the note from the first script: a screenshot that is written adds none.
    EXPECT_EQ(t.notes().size(), 1u);

    recorder.succeed = false;
    t.run_script("screenshot b.png\n");
    // The recorder's own reason is passed on in the note, after the file name.
    ASSERT_EQ(t.notes().size(), 2u);
    EXPECT_NE(t.notes()[1].find("b.png could not be written: disk full"), std::string::npos)
        << t.notes()[1];
}

// The desktop demo names its pictures relative to its shots folder; the
// process's current folder stays where it was.
TEST(HeadlessSession, ScreenshotNamesAreTakenInThePicturesFolder) {
    no_store store;
    session_settings settings;
    // Names are joined to this folder: "a.png" and "day/b.png" land under it, while an absolute
    // name such as "/elsewhere/c.png" is taken as it is.
    settings.pictures_folder = "/pictures";
    headless_session session(store, settings);
    fake_recorder recorder;
    session.set_recorder(&recorder);
    session.set_notes([](const std::string&) {});
    session.launch();
    const std::filesystem::path here = std::filesystem::current_path();
    const std::string bad = read_commands(
        "frames 1\nscreenshot a.png\nscreenshot day/b.png\nscreenshot /elsewhere/c.png\n",
        [&session](const script_command& command) { session.run(command); });
    ASSERT_EQ(bad, "");
    EXPECT_EQ(recorder.files, (std::vector<std::filesystem::path>{
                                  "/pictures/a.png", "/pictures/day/b.png", "/elsewhere/c.png"}));
    EXPECT_EQ(std::filesystem::current_path(), here);
}

// The runner shows the overlays as the window does: the start-up advert
// takes the focus, a key or a press acts on it and not on the main menu
// under it, and it goes as its Close is taken.
TEST(HeadlessSession, TheStartUpAdvertTakesTheFocusAndThePressesUntilClosed) {
    test_app t;
    t.run_script("ad Ready\nframes 20\n");
    json d = t.dump();
    ASSERT_EQ(d["overlays"]["modal"]["kind"], "interstitial");
    EXPECT_EQ(d["focus"], "Close");
    EXPECT_EQ(d["buttons"], json::parse(R"([{"label":"Close"},{"label":"Get the Full Version"}])"));
    const std::size_t clicks = t.log().count("click");
    // The press falls where the menu's Training button lies and must not reach it. Focus starts on
    // Close, the first tab moves it to the second button, the next wraps it back to Close, and
    // enter takes that. A wrong wrap would show as an open_link event.
    t.run_script("press 320 640\nkey tab\nkey tab\nkey enter\nframes 1\n");
    EXPECT_EQ(t.log().count("click"), clicks) << "the main menu got a press";
    EXPECT_EQ(t.log().count("open_link"), 0u);
    EXPECT_EQ(t.dump()["overlays"]["modal"], nullptr);
    // With the advert gone the focus is back on the menu's first button.
    EXPECT_EQ(t.dump()["focus"], "Training");
    EXPECT_TRUE(t.notes().empty());

    // A message from the app is one too, closed by its OK.
    t.run_script("ad Ready\n");
    t.platform().messages.show_message("Saved a.csv in /tmp.");
    d = t.dump();
    // The message is up as soon as it is shown, before another frame has run, and it is the
    // message that shows although an advert is ready.
    EXPECT_EQ(d["overlays"]["modal"]["kind"], "message");
    EXPECT_EQ(d["overlays"]["modal"]["text"], "Saved a.csv in /tmp.");
    t.run_script("press 445 825\nframes 1\n");  // its OK
    EXPECT_EQ(t.dump()["overlays"]["modal"], nullptr);
}

TEST(TestApp, SaveFileWrittenBeforeStartIsTheOneTheAppReads) {
    std::filesystem::path folder;
    {
        test_app t{{.launch = false}};
        folder = t.data_dir();
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        // Has to come before start(), as the app reads its save file while it starts. The folder
        // is there from construction on.
        t.write_save_file("[save1]\nProgress = 212\n");
        t.start();
        EXPECT_EQ(events_named(t, "room").size(), 1u);
        settings_store& store = t.platform().platform().store;
        // The fallback 111 differs from the 212 in the file, so a file that was not read cannot
        // pass.
        EXPECT_EQ(store.read_number("save1", "Progress", 111), 212);
        {
            // The unit sits in a block of its own so that it has ended, and its write is in the
            // file, when the text is read back below.
            save_unit unit(store);
            unit.write_number("save1", "Total", 27);
        }
        EXPECT_NE(t.save_file_text().find("Total"), std::string::npos) << t.save_file_text();
        EXPECT_NE(t.save_file_text().find("27"), std::string::npos);
    }
    // The folder goes with the test_app, which ended with the block above; its path was copied out
    // for this check.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// Two apps with the default seed draw alike and one with seed 2 does not. The default pair still
// get separate data folders, so apps in one process do not share a save file.
TEST(TestApp, SameSeedSamePicks) {
    test_app a;
    test_app b;
    test_app c{{.seed = 2}};
    std::vector<std::size_t> picks_a, picks_b, picks_c;
    for (int i = 0; i < 20; ++i) {
        picks_a.push_back(a.platform().random.pick(16));
        picks_b.push_back(b.platform().random.pick(16));
        picks_c.push_back(c.platform().random.pick(16));
    }
    EXPECT_EQ(picks_a, picks_b);
    EXPECT_NE(picks_a, picks_c);
    EXPECT_NE(a.data_dir(), b.data_dir());
}

}  // namespace
}  // namespace pelmora::sim
