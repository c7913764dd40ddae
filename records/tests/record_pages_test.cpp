/*
 * Drives the record pages through a simulated app and checks what they draw, what they read and
 * what a press does. Most tests write a save file, enter the record room, wait until the page
 * accepts presses, and compare texts at exact coordinates with rows worked out from the day count.
 * A second fixture puts a logging store under the app, so the order and grouping of reads can be
 * compared as well. Parameterised suites cover incomplete history entries, day values that are no
 * count, and the edges of the press bands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "frame/date_time.hpp"
#include "headless/dump.hpp"
#include "records/record_pages.hpp"
#include "sim/sim_services.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora {
namespace {

// 40 training days: index i was done on (i % 28 + 1)/(i / 28 + 1)/2024 with
// 100 + i repetitions; Total 5000.
std::string forty_days() {
    // A file that cannot be opened gives an empty string, which open() takes as no save file at
    // all, so the tests would then see a fresh install with zeros and blank rows.
    std::ifstream file(std::string(PELMORA_SOURCE_DIR) + "/records/tests/forty_days.ini");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Matches the fixture's 28-day months: index 39 gives 39 % 28 + 1 = 12 and 39 / 28 + 1 = 2, so
// 12/2/2024. No leading zeros, as the pages draw them.
std::string date_of_index(int i) {
    return std::to_string(i % 28 + 1) + "/" + std::to_string(i / 28 + 1) + "/2024";
}

// Finds the first text drawn at exactly this point. The comparison has no tolerance, so a text
// moved by a fraction of a unit counts as missing.
std::optional<text_op> text_at(sim::test_app& t, double x, double y) {
    for (const draw_op& op : t.draws())
        if (const auto* text = std::get_if<text_op>(&op); text && text->x == x && text->y == y)
            return *text;
    return std::nullopt;
}

// The marker stands for no text operation at the point. A page that drew an empty string there
// would return "" instead and fail a check for <blank>.
std::string drawn_at(sim::test_app& t, double x, double y) {
    const std::optional<text_op> text = text_at(t, x, y);
    return text ? text->text : "<blank>";
}

// Where one page shows its rows, kept apart from the pages' own tables so that a mistake in those
// shows up as a failed test.
struct page_layout {
    std::string_view kind;
    // Distance from the day count to the index in the top row: with 40 days, page 2 starts at 40 -
    // 6 = 34.
    int newest_offset;
    int rows;
    double top;
};
// Each offset is the previous offset plus the previous row count (1 + 5 = 6, 6 + 10 = 16, 16 + 10
// = 26), so no day is skipped or shown twice, and 5 + 10 + 10 + 10 makes 35 days.
constexpr page_layout layouts[] = {
    {"record_control", 1, 5, 480},
    {"record_control2", 6, 10, 360},
    {"record_control3", 16, 10, 360},
    {"record_control4", 26, 10, 360},
};

// A fresh app whose record room is open, entered the way the day done
// screen enters it (no main menu in between).
class RecordPages : public ::testing::Test {
protected:
    // The launch is held back so that open() can put the save file in place before the app starts.
    explicit RecordPages() : t({.launch = false}) {}

    // Call once, before any press. Without an argument no file is written and the app starts as
    // freshly installed.
    void open(std::string_view save_file = {}) {
        if (!save_file.empty()) t.write_save_file(save_file);
        t.start();
        // Set in memory after the start, so the date on page 1 is known whatever the save file
        // holds.
        t.values().nextworkout = date_time_from_calendar({2027, 1, 9, 8, 5, 0});
        t.session().app().frame().go_to_room(room::room_record);
        // The room opens at the end of this frame; page 1 draws in the next.
        t.frames(2);
    }
    // The press that turns a page runs in the turned-to page's creation
    // frame; from there the next page acts in its 15th frame.
    void arm() { t.frames(arming_frames - 1); }
    // Waits afresh for each press, because a page that has just been turned to starts its own
    // arming count. The press itself supplies the last frame of the wait.
    void press_armed(double x, double y) {
        arm();
        t.press(x, y);
    }

    // Takes the first live kind with the prefix. Facebook_Init_record does not begin with it, so a
    // live poster is not mistaken for a page.
    std::string screen() {
        for (const std::string& kind : t.live_kinds())
            if (kind.starts_with("record_control")) return kind;
        return "<none>";
    }

    // The rows of the page on screen, index by index, or blank.
    void expect_rows(const page_layout& page, int days) {
        // Works for any day count, including 0, where each index is negative and the whole page
        // must be blank.
        for (int r = 0; r < page.rows; ++r) {
            // Rows run from newest to oldest: 40 days on page 4 give 40 - 26 - 0 = 14 at the top
            // and 40 - 26 - 9 = 5 at the bottom.
            const int index = days - page.newest_offset - r;
            const double y = page.top + 30 * r;
            SCOPED_TRACE(std::string(page.kind) + " row " + std::to_string(r));
            if (index < 0) {
                EXPECT_EQ(drawn_at(t, 230, y), "<blank>");
                EXPECT_EQ(drawn_at(t, 510, y), "<blank>");
            } else {
                EXPECT_EQ(drawn_at(t, 230, y), date_of_index(index));
                EXPECT_EQ(drawn_at(t, 510, y), std::to_string(100 + index));
            }
        }
    }

    sim::test_app t;
};

// Walks forward through the pages checking the rows of each, then back again, so both paging
// directions and the return to page 1 are covered.
TEST_F(RecordPages, FortyDaysShowTheNewestThirtyFiveNewestFirstAcrossFourPages) {
    open(forty_days());
    // Texts are gathered while each page is showing, so that the check for the oldest days covers
    // all four pages together.
    std::vector<std::string> every_text;
    auto collect = [&] {
        for (const std::string& text : t.texts()) every_text.push_back(text);
    };

    EXPECT_EQ(screen(), "record_control");
    expect_rows(layouts[0], 40);
    collect();
    press_armed(320, 650);
    ASSERT_EQ(screen(), "record_control2");
    expect_rows(layouts[1], 40);
    collect();
    press_armed(500, 670);
    ASSERT_EQ(screen(), "record_control3");
    expect_rows(layouts[2], 40);
    collect();
    press_armed(500, 670);
    ASSERT_EQ(screen(), "record_control4");
    expect_rows(layouts[3], 40);
    collect();

    // The last row of page 4 is index 5, so indexes 0 to 4, the five oldest of the forty, must
    // appear nowhere: neither 1/1/2024 to 5/1/2024 nor 100 to 104.
    for (int index = 0; index <= 4; ++index) {
        EXPECT_EQ(std::count(every_text.begin(), every_text.end(), date_of_index(index)), 0)
            << index;
        EXPECT_EQ(std::count(every_text.begin(), every_text.end(), std::to_string(100 + index)),
                  0)
            << index;
    }

    // Back to the first page the same way.
    press_armed(200, 670);
    EXPECT_EQ(screen(), "record_control3");
    press_armed(200, 670);
    EXPECT_EQ(screen(), "record_control2");
    press_armed(200, 670);
    EXPECT_EQ(screen(), "record_control");
    expect_rows(layouts[0], 40);
}

TEST_F(RecordPages, FirstPageDrawsTotalsNextTrainingDayRowsLabelsAndButtons) {
    open(forty_days());
    // The full list in drawing order, so moving a label before the rows fails even if the screen
    // looks the same. The 5000 is the saved Total; adding up the forty counts, 100 to 139, would
    // give 4780.
    const draw_list expected = {
        text_op{font_title, text_align::center, text_colour::black, 320, 230, "Record"},
        text_op{font_body, text_align::center, text_colour::black, 230, 330,
                "Total Number of Reps Done"},
        text_op{font_body, text_align::center, text_colour::black, 510, 330, "5000"},
        text_op{font_body, text_align::center, text_colour::black, 230, 360,
                "Total Number of Training Days"},
        text_op{font_body, text_align::center, text_colour::black, 510, 360, "40"},
        text_op{font_body, text_align::center, text_colour::black, 230, 390,
                "Next Training Day"},
        // No leading zeros: the 9th of January.
        text_op{font_body, text_align::center, text_colour::black, 510, 390, "9/1/2027"},
        text_op{font_body, text_align::center, text_colour::black, 230, 480, "12/2/2024"},
        text_op{font_body, text_align::center, text_colour::black, 510, 480, "139"},
        text_op{font_body, text_align::center, text_colour::black, 230, 510, "11/2/2024"},
        text_op{font_body, text_align::center, text_colour::black, 510, 510, "138"},
        text_op{font_body, text_align::center, text_colour::black, 230, 540, "10/2/2024"},
        text_op{font_body, text_align::center, text_colour::black, 510, 540, "137"},
        text_op{font_body, text_align::center, text_colour::black, 230, 570, "9/2/2024"},
        text_op{font_body, text_align::center, text_colour::black, 510, 570, "136"},
        text_op{font_body, text_align::center, text_colour::black, 230, 600, "8/2/2024"},
        text_op{font_body, text_align::center, text_colour::black, 510, 600, "135"},
        text_op{font_body, text_align::center, text_colour::black, 230, 450,
                "Last 35 Training Days"},
        text_op{font_body, text_align::center, text_colour::black, 510, 630, "Next >>>"},
        text_op{font_body, text_align::center, text_colour::black, 510, 450, "Reps Done"},
        image_op{image::img_fb, 0, 320, 750},
        image_op{image::img_continue, 0, 320, 850},
    };
    // Both lists are compared as JSON text, which lets a failure show the operations in readable
    // form.
    EXPECT_EQ(sim::draw_list_json(t.draws()), sim::draw_list_json(expected));
}

TEST_F(RecordPages, LaterPagesDrawTheirLabelsAndOnlyPagesTwoAndThreeOfferNext) {
    open(forty_days());
    press_armed(320, 650);
    const std::vector<std::string> page_two = t.texts();
    // The title has to be the first text drawn, not merely present.
    EXPECT_EQ(page_two.front(), "Record");
    EXPECT_EQ(drawn_at(t, 230, 330), "Last 35 Training Days");
    EXPECT_EQ(drawn_at(t, 510, 330), "Reps Done");
    EXPECT_EQ(drawn_at(t, 230, 660), "<<< Previous");
    EXPECT_EQ(drawn_at(t, 510, 660), "Next >>>");
    EXPECT_FALSE(t.has_text("Total Number of Reps Done"));
    EXPECT_TRUE(t.has_image(image::img_fb));
    EXPECT_TRUE(t.has_image(image::img_continue));
    // 1 title + 20 row texts + 4 labels.
    EXPECT_EQ(page_two.size(), 25u);

    press_armed(500, 670);
    EXPECT_EQ(drawn_at(t, 510, 660), "Next >>>");
    press_armed(500, 670);
    EXPECT_EQ(screen(), "record_control4");
    EXPECT_EQ(drawn_at(t, 230, 660), "<<< Previous");
    EXPECT_EQ(drawn_at(t, 510, 660), "<blank>");
    EXPECT_FALSE(t.has_text("Next >>>"));
}

// With no save file, the counts must fall back to 0 and each page must still open and turn. The
// empty save text at the end shows that going through all four pages wrote nothing.
TEST_F(RecordPages, FreshInstallShowsZerosTheDayOfTheMenuAndOnlyBlankRows) {
    open();
    EXPECT_EQ(drawn_at(t, 510, 330), "0");
    EXPECT_EQ(drawn_at(t, 510, 360), "0");
    EXPECT_EQ(drawn_at(t, 510, 390), "9/1/2027");
    expect_rows(layouts[0], 0);
    press_armed(320, 650);
    expect_rows(layouts[1], 0);
    press_armed(500, 670);
    expect_rows(layouts[2], 0);
    press_armed(500, 670);
    expect_rows(layouts[3], 0);
    EXPECT_EQ(t.save_file_text(), "") << "the pages only read";
}

TEST_F(RecordPages, OneTrainingDayFillsOnlyTheTopRow) {
    // Day=1 puts index 1 - 1 - 0 = 0 in the top row; the four rows below would be indexes -1 to -4
    // and stay blank.
    open("[save1]\nDay=1\nTotal=10\n[Date]\n0=5/3/2026\n[Dailytotal]\n0=10\n");
    EXPECT_EQ(drawn_at(t, 230, 480), "5/3/2026");
    EXPECT_EQ(drawn_at(t, 510, 480), "10");
    for (double y : {510, 540, 570, 600}) {
        EXPECT_EQ(drawn_at(t, 230, y), "<blank>");
        EXPECT_EQ(drawn_at(t, 510, y), "<blank>");
    }
}

// Rows of page 1 for Day = 5, one entry per case on index 4 - row.
struct half_entry_case {
    // Appended to a save with Day=1, so it decides what page 1's top row, index 0 at y = 480, can
    // find.
    std::string history;
    std::string date;  // drawn at x = 230, or <blank>
    std::string reps;  // drawn at x = 510, or <blank>
};

// GoogleTest calls this to name the parameter in its messages instead of printing the raw bytes of
// the struct.
void PrintTo(const half_entry_case& c, std::ostream* out) { *out << c.history; }

class RecordPageEntries : public RecordPages,
                          public ::testing::WithParamInterface<half_entry_case> {};

// Date and repetitions are checked separately, because either one may be missing without hiding
// the other.
TEST_P(RecordPageEntries, ShowOnlyWhatIsThereAndAboveNothing) {
    open("[save1]\nDay=1\n" + GetParam().history);
    EXPECT_EQ(drawn_at(t, 230, 480), GetParam().date);
    EXPECT_EQ(drawn_at(t, 510, 480), GetParam().reps);
}

// The cases fix how odd entries draw: the text None counts as no date, 0 and negative repetitions
// stay blank, and 12.9 is cut to 12, not rounded to 13.
INSTANTIATE_TEST_SUITE_P(
    HistoryEntries, RecordPageEntries,
    ::testing::Values(half_entry_case{"[Date]\n0=1/2/2025\n", "1/2/2025", "<blank>"},
                      half_entry_case{"[Dailytotal]\n0=42\n", "<blank>", "42"},
                      half_entry_case{"[Date]\n0=None\n[Dailytotal]\n0=0\n", "<blank>",
                                      "<blank>"},
                      half_entry_case{"[Date]\n0=1/2/2025\n[Dailytotal]\n0=-5\n", "1/2/2025",
                                      "<blank>"},
                      half_entry_case{"[Dailytotal]\n0=12.9\n", "<blank>", "12"},
                      // A key the app never writes is not the key of index 0.
                      half_entry_case{"[Date]\n00=1/2/2025\n-0=1/2/2025\n", "<blank>",
                                      "<blank>"}));

// Separates two kinds of state: the day count, held in the app's values from page 1's creation,
// and the history entries, read from the store while a page is showing.
TEST_F(RecordPages, RowsAreReadEveryFrameButOnlyPageOneReloadsTheDayCount) {
    open(forty_days());
    press_armed(320, 650);
    ASSERT_EQ(screen(), "record_control2");

    // The file changes under the page: a newer history and fewer days.
    t.write_save_file(
        "[save1]\nDay=20\nTotal=77\n[Date]\n34=changed\n19=nineteen\n[Dailytotal]\n34=999\n");
    t.frames(1);
    // Still counted from the 40 days page 1 loaded, but read afresh.
    EXPECT_EQ(drawn_at(t, 230, 360), "changed");
    EXPECT_EQ(drawn_at(t, 510, 360), "999");
    EXPECT_EQ(drawn_at(t, 230, 390), "<blank>");

    // Turning back creates page 1 again, which loads Day=20, so its top row becomes 20 - 1 = 19.
    press_armed(200, 670);
    ASSERT_EQ(screen(), "record_control");
    EXPECT_EQ(drawn_at(t, 510, 330), "77");
    EXPECT_EQ(drawn_at(t, 510, 360), "20");
    EXPECT_EQ(drawn_at(t, 230, 480), "nineteen");
    EXPECT_EQ(t.values().total, 77);
    EXPECT_EQ(t.values().daysfollowed, 20);
}

// Day values no run of the app writes: the rows stay blank, nothing breaks.
class RecordPagesOddDay : public RecordPages,
                          public ::testing::WithParamInterface<const char*> {};

// Entries exist at 0, 1, 2 and -1, so a day value that was rounded, clamped or turned into a
// negative key would draw one of them instead of leaving the row blank.
TEST_P(RecordPagesOddDay, ShowBlankRowsOnEveryPage) {
    open(std::string("[save1]\nDay=") + GetParam() +
         "\n[Date]\n0=zero\n1=one\n2=two\n-1=minus\n[Dailytotal]\n0=5\n1=6\n2=7\n-1=8\n");
    for (const page_layout& page : layouts) {
        ASSERT_EQ(screen(), page.kind);
        // A day count of 0 makes each expected index negative, which is how the helper is told
        // that the whole page must be blank.
        expect_rows(page, 0);
        EXPECT_FALSE(t.has_text("minus"));
        EXPECT_FALSE(t.has_text("zero"));
        // Page 4 is the last and has no next band. Page 1 takes a press at x = 320, while pages 2
        // and 3 need one right of their split at x = 370.
        if (page.kind != "record_control4") press_armed(page.kind == "record_control" ? 320 : 500,
                                                        670);
    }
}

INSTANTIATE_TEST_SUITE_P(HandEditedDay, RecordPagesOddDay,
                         ::testing::Values("2.5", "1e300", "-3", "1e10", "nan", "lots"));

// One press on one page and the page expected afterwards; naming the same page means that the
// press must not turn it.
struct band_case {
    int page;  // 1 ... 4, reached by the pages' own bands
    double x;
    double y;
    std::string_view screen_after;
};

void PrintTo(const band_case& c, std::ostream* out) {
    *out << "page " << c.page << " at (" << c.x << ", " << c.y << ") -> " << c.screen_after;
}

class RecordPageBands : public RecordPages, public ::testing::WithParamInterface<band_case> {};

TEST_P(RecordPageBands, TurnOnlyInsideTheirBoundsAndAlwaysClickOnce) {
    open(forty_days());
    // Reaches the start page by real presses: for page 3, first (320, 670) on page 1 and then
    // (500, 670) on page 2.
    for (int page = 1; page < GetParam().page; ++page) press_armed(page == 1 ? 320 : 500, 670);
    ASSERT_EQ(screen(), layouts[GetParam().page - 1].kind);
    arm();
    // Counted after the setup presses, so that only the press under test can add to it. A press
    // outside the bands must click once too.
    const std::size_t clicks = t.log().count("click");
    t.press(GetParam().x, GetParam().y);
    EXPECT_EQ(screen(), GetParam().screen_after);
    EXPECT_EQ(t.log().count("click"), clicks + 1);
    t.frames(1);
    // Turning swaps the page inside the same room. The extra frame lets a room change asked for by
    // the press show itself, if there were one.
    EXPECT_EQ(t.session().app().frame().current_room(), room::room_record);
    EXPECT_EQ(t.log().named("room").back()["room"], "room_record");
}

// The cases sit on both sides of each edge. Page 1 turns at y = 601 and 698.5 but not at 600 or
// 699, so its bounds are exclusive. On pages 2 and 3, x = 369 goes back, 371 goes on and 370 does
// neither. Page 4 turns back at y = 670 but no longer at 675, a shorter band than on the pages
// before it.
INSTANTIATE_TEST_SUITE_P(
    PagingBands, RecordPageBands,
    ::testing::Values(band_case{1, 320, 650, "record_control2"},
                      band_case{1, 10, 601, "record_control2"},
                      band_case{1, 630, 698.5, "record_control2"},
                      band_case{1, 320, 600, "record_control"},
                      band_case{1, 320, 699, "record_control"},
                      band_case{1, 320, 700, "record_control"},
                      band_case{2, 371, 670, "record_control3"},
                      band_case{2, 369, 670, "record_control"},
                      band_case{2, 370, 670, "record_control2"},
                      band_case{2, 500, 645, "record_control2"},
                      band_case{2, 200, 699, "record_control2"},
                      band_case{2, 200, 620, "record_control2"},
                      band_case{3, 371, 646, "record_control4"},
                      band_case{3, 369, 698, "record_control2"},
                      band_case{3, 370, 670, "record_control3"},
                      band_case{4, 200, 670, "record_control3"},
                      band_case{4, 200, 680, "record_control4"},
                      band_case{4, 200, 675, "record_control4"},
                      band_case{4, 370, 670, "record_control4"},
                      band_case{4, 500, 670, "record_control4"}));

// Leaves from page 2, so the button is shown to work beyond page 1. The save file must come out
// byte for byte as it went in.
TEST_F(RecordPages, ContinueGoesToTheMainMenuAtTheEndOfTheFrame) {
    open(forty_days());
    press_armed(320, 650);
    press_armed(320, 850);
    EXPECT_EQ(t.session().app().frame().current_room(), room::room_start);
    EXPECT_EQ(t.live_kinds(), std::vector<std::string>({"ad_control", "start_control"}));
    EXPECT_EQ(t.log().named("room").back()["room"], "room_start");
    EXPECT_EQ(t.save_file_text(), forty_days());
}

// A store that records every access, to see the units and keys the pages
// use beneath the draw list.
class recording_store : public settings_store {
public:
    std::map<std::string, double> numbers;  // "section/key"
    std::map<std::string, std::string> texts;
    std::vector<std::string> trace;

    void begin_unit() override { trace.push_back("begin"); }
    void end_unit() override { trace.push_back("end"); }
    // Logs the read before looking it up, so a request for an absent key leaves a trace as well.
    // An absent key gives the caller's default.
    double read_number(std::string_view section, std::string_view key, double d) override {
        const std::string name = std::string(section) + "/" + std::string(key);
        trace.push_back("number " + name);
        const auto found = numbers.find(name);
        return found == numbers.end() ? d : found->second;
    }
    std::string read_text(std::string_view section, std::string_view key,
                          std::string_view d) override {
        const std::string name = std::string(section) + "/" + std::string(key);
        trace.push_back("text " + name);
        const auto found = texts.find(name);
        return found == texts.end() ? std::string(d) : found->second;
    }
    // Nothing is stored. The entry in the trace is enough to fail a test that expects reads only.
    void write_number(std::string_view, std::string_view, double) override {
        trace.push_back("write");
    }
    bool write_text(std::string_view, std::string_view, std::string_view) override {
        trace.push_back("write");
        return true;
    }
    void delete_file() override { trace.push_back("delete"); }
};

// Runs the app directly on the recording store, without the test_app helper, so that the trace of
// a single frame can be compared entry by entry.
class RecordPageUnits : public ::testing::Test {
protected:
    RecordPageUnits() : platform(store), app(platform.platform()) {}

    // Runs the frame that creates page 1 and then drops its trace, so later traces hold only the
    // reads of an ordinary frame.
    void open(double day) {
        store.numbers["save1/Day"] = day;
        store.numbers["save1/Total"] = 321;
        app.launch();
        app.frame().go_to_room(room::room_record);
        app.run_frame();
        store.trace.clear();
    }
    // Clears first, so each call returns the reads of exactly one frame.
    std::vector<std::string> one_frame() {
        store.trace.clear();
        app.run_frame();
        return store.trace;
    }

    // Members are built in the order they are declared: the platform takes the store and the app
    // takes the platform, so this order must stay.
    recording_store store;
    sim::sim_platform platform;
    pelmora::app app;
};

TEST_F(RecordPageUnits, PageOneReadsTotalAndDayInOneUnitAtCreation) {
    store.numbers["save1/Day"] = 7;
    store.numbers["save1/Total"] = 321;
    app.launch();
    app.frame().go_to_room(room::room_record);
    // Drops what the launch read, so that the trace begins with the page's creation.
    store.trace.clear();
    app.run_frame();
    // The same frame may go on to read rows, so only the first four entries are compared; the size
    // check keeps the copy below from running past the end.
    ASSERT_GE(store.trace.size(), 4u);
    const std::vector<std::string> creation(store.trace.begin(), store.trace.begin() + 4);
    EXPECT_EQ(creation, std::vector<std::string>(
                            {"begin", "number save1/Total", "number save1/Day", "end"}));
    EXPECT_EQ(app.values().total, 321);
    EXPECT_EQ(app.values().daysfollowed, 7);
}

// Seven days put indexes 6 to 2 in page 1's five rows. The second frame must repeat the first
// exactly, which shows that rows are not cached, and one begin and end must enclose all ten reads.
TEST_F(RecordPageUnits, EachFrameReadsTheRowsInRowOrderInOneUnit) {
    open(7);
    std::vector<std::string> expected = {"begin"};
    for (int index = 6; index >= 2; --index) {
        expected.push_back("text Date/" + std::to_string(index));
        expected.push_back("number Dailytotal/" + std::to_string(index));
    }
    expected.push_back("end");
    EXPECT_EQ(one_frame(), expected);
    EXPECT_EQ(one_frame(), expected);
}

TEST_F(RecordPageUnits, IndexesBelowZeroAreNeverAskedFor) {
    // Three days fill rows 0 to 2 with indexes 2, 1 and 0. The remaining two rows would be -1 and
    // -2, and no key may be formed for them.
    open(3);
    EXPECT_EQ(one_frame(),
              std::vector<std::string>({"begin", "text Date/2", "number Dailytotal/2",
                                        "text Date/1", "number Dailytotal/1", "text Date/0",
                                        "number Dailytotal/0", "end"}));
}

class RecordPageUnitsOddDay : public RecordPageUnits,
                              public ::testing::WithParamInterface<double> {};

// The unit is still opened and closed when there is nothing to read; only the reads inside it fall
// away.
TEST_P(RecordPageUnitsOddDay, FormNoKeyAtAll) {
    open(GetParam());
    EXPECT_EQ(one_frame(), std::vector<std::string>({"begin", "end"}));
}

// Covers a fraction, a negative, values too large to be taken as a count, NaN and both infinities.
// 1e9 + 1 is a whole number, so being whole is not enough for a day value to be used.
INSTANTIATE_TEST_SUITE_P(
    DayThatIsNoCount, RecordPageUnitsOddDay,
    ::testing::Values(2.5, -1.0, 1e300, 1e9 + 1, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()));

}  // namespace
}  // namespace pelmora

namespace pelmora {
namespace {

// Counts the posters alive now, while the log's social_init count also includes those that have
// ended. The cast makes the signed result comparable with the unsigned expected values.
std::size_t live_posters(sim::test_app& t) {
    const std::vector<std::string> kinds = t.live_kinds();
    return static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), "Facebook_Init_record"));
}

// The poster itself is the sharing screens' own; these see only that the
// pages create it and end it.
TEST_F(RecordPages, EachArmedShareCreatesOnePosterAndContinueEndsEveryOne) {
    open(forty_days());
    // The login is held at idle while posters are created, so the change to authorised at the end
    // is the first they could react to.
    t.platform().social.set_status(login_status::idle);
    t.press(320, 750);
    EXPECT_EQ(t.log().count("social_init"), 0u) << "not yet armed";
    arm();
    // Two presses in a row without a new wait: the page did not turn, so it stays armed, and each
    // press adds a poster of its own.
    t.press(320, 750);
    t.press(320, 799);
    EXPECT_EQ(t.log().count("social_init"), 2u);
    EXPECT_EQ(live_posters(t), 2u);
    // The share band excludes y = 700 and y = 800, while 799 above still counted.
    t.press(320, 700);
    t.press(320, 800);
    EXPECT_EQ(live_posters(t), 2u) << "the band's bounds create none";

    t.press(320, 850);
    EXPECT_EQ(live_posters(t), 0u);
    EXPECT_EQ(t.session().app().frame().current_room(), room::room_start);
    // A login that comes later finds no poster to post.
    t.platform().social.set_status(login_status::authorised);
    // Gives a poster that had wrongly survived the room change plenty of frames in which to post.
    t.frames(90);
    EXPECT_EQ(t.log().count("social_post"), 0u);
}

// A poster lives on its own and not as part of the page that created it: turning from page 2 to
// page 3 replaces the page and must neither end the poster nor create another.
TEST_F(RecordPages, ShareFromALaterPageStaysBesideThePageThatTurns) {
    open(forty_days());
    t.platform().social.set_status(login_status::idle);
    press_armed(320, 650);
    press_armed(320, 750);
    ASSERT_EQ(live_posters(t), 1u);
    press_armed(500, 670);
    EXPECT_EQ(screen(), "record_control3");
    EXPECT_EQ(live_posters(t), 1u);
}

}  // namespace
}  // namespace pelmora
