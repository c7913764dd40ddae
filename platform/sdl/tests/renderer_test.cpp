/*
 * Draws lists of text, image, rectangle and line operations into an off-screen snapshot and judges
 * the result by its pixels; the last tests map window presses to design units by arithmetic alone.
 * The pixel tests draw first, then scan with find_pixels, which returns the box round the matching
 * pixels, and compare that box with the coordinates drawn. The RendererTest cases share one
 * snapshot over a folder without images, and its line cache carries over from test to test, so
 * those that count rendered lines compare the counter before and after. The RendererImages cases
 * make snapshots of their own, because they need real image files or another scale.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/sdl/app_bar.hpp"
#include "platform/sdl/snapshot.hpp"

namespace pelmora::desktop {
namespace {

// An inclusive pixel box that starts inside out, so the first match replaces all four edges
// through min and max. While nothing has matched, right stays -1, which is what empty tests. Both
// edges belong to the box: 50 columns from 100 give right 149, and right - left is one less than
// the width.
struct bounds {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    // Dividing by 2.0 keeps half pixels: columns 100 to 149 have their centre at 124.5. An empty
    // box gives a centre of about 2^29, so a text that is missing fails a nearness check as well.
    double centre_x() const { return (left + right) / 2.0; }
};

// Adds the three channels, 0 to 765 in all, and takes a sum under 200 as ink. Grey 0x424242 sums
// to 198 and counts, 0x434343 sums to 201 and does not, so the pale rim of smoothed glyphs stays
// out of the box.
bool dark(std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 200;
}

// Scans whole rows from y0 up to, but not including, y1. The rows are not clipped to the picture,
// so a caller must keep them within its height; the default end of 1136 is the design height at
// scale 1.
bounds find_pixels(const snapshot& shot, const std::function<bool(std::uint32_t)>& wanted,
                   int y0 = 0, int y1 = 1136) {
    bounds b;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (wanted(shot.pixel(x, y))) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

text_op text(int font, text_align align, double x, double y, std::string s) {
    return text_op{font, align, text_colour::black, x, y, std::move(s)};
}

// gtest makes a new fixture object for each test, so the snapshot is static: built before the
// first test of the suite and deleted after the last. Between those two points shot() may be
// called; outside them the pointer is null.
class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shot_ = new snapshot(empty_assets()); }
    static void TearDownTestSuite() {
        delete shot_;
        shot_ = nullptr;
    }
    // No test here puts an image into this folder, so the shared snapshot finds none and falls
    // back to placeholders. create_directories accepts a folder that exists already, so later runs
    // use it again.
    static std::filesystem::path empty_assets() {
        auto dir = std::filesystem::temp_directory_path() / "pelmora_no_assets";
        std::filesystem::create_directories(dir);
        return dir;
    }
    snapshot& shot() { return *shot_; }
    static snapshot* shot_;
};
snapshot* RendererTest::shot_ = nullptr;

TEST_F(RendererTest, CentredTextIsCentredOnXAndStartsAtY) {
    ASSERT_TRUE(shot().ok()) << shot().error();
    // Two of the cases stand away from the middle, at 230 and 510, so text centred on the screen
    // instead of on x would fail.
    struct { int font; double x, y; const char* line; } cases[] = {
        {font_title, 320, 230, "Pelmora"},
        {font_big_number, 320, 400, "100"},
        {font_heading, 230, 330, "Adjust"},
        {font_body, 510, 700, "Reps Done"},
    };
    for (const auto& c : cases) {
        shot().draw({text(c.font, text_align::center, c.x, c.y, c.line)});
        // Searching the whole picture relies on each draw starting afresh: ink left over from the
        // case before would widen the box.
        const bounds b = find_pixels(shot(), dark);
        ASSERT_FALSE(b.empty()) << c.line;
        // Ink is centred up to the side bearings of the first and last glyph.
        const double bearing = std::max(3.0, shot().drawing().line_height(c.font) * 0.04);
        // A line height of 100 allows a slip of 4 pixels; one of 50 would allow 2 and is raised to
        // the floor of 3.
        EXPECT_NEAR(b.centre_x(), c.x, bearing) << c.line;
        // Glyphs start a little below the top of the line, never above it.
        EXPECT_GE(b.top, c.y) << c.line;
        EXPECT_LE(b.top, c.y + shot().drawing().line_height(c.font) * 0.35) << c.line;
    }
}

TEST_F(RendererTest, LeftAlignedTextStartsAtXAndLinesFollowEachOther) {
    shot().draw({text(font_heading, text_align::left, 100, 500, "Adjust\r\nLevel")});
    const double skip = shot().drawing().line_height(font_heading);
    // The line height is cut to whole rows: 40.6 would split the picture at row 540. The split
    // lies at or just above the top of the second line, whose ink begins a little lower, so its
    // first rows are not lost to the upper band.
    const bounds first = find_pixels(shot(), dark, 0, 500 + static_cast<int>(skip));
    const bounds second = find_pixels(shot(), dark, 500 + static_cast<int>(skip), 1136);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(first.left, 100, 4);
    EXPECT_NEAR(second.left, 100, 4);
    // Both lines begin with a capital, so their ink starts about equally deep in the line and the
    // distance between the tops is the line advance itself.
    EXPECT_NEAR(second.top - first.top, skip, 2);
}

TEST_F(RendererTest, EachLineOfACentredTextIsCentred) {
    shot().draw({text(font_body, text_align::center, 320, 350, "A\r\nmuch longer second line")});
    const double skip = shot().drawing().line_height(font_body);
    const bounds first = find_pixels(shot(), dark, 0, 350 + static_cast<int>(skip));
    const bounds second = find_pixels(shot(), dark, 350 + static_cast<int>(skip), 1136);
    // One letter above 23 characters: if the block were centred as a whole with its lines aligned
    // left, the "A" would stand far left of 320.
    EXPECT_NEAR(first.centre_x(), 320, 3);
    EXPECT_NEAR(second.centre_x(), 320, 3);
    EXPECT_GT(second.right - second.left, 5 * (first.right - first.left));
}

TEST_F(RendererTest, WhiteTextIsWhite) {
    // The image's placeholder carries a dark label near row 500. The band searched, 780 to 899,
    // leaves it out and holds only the text drawn at 800.
    shot().draw({image_op{image::img_done, 0, 320, 500},
                 text_op{font_heading, text_align::center, text_colour::white, 320, 800, "0 %"}});
    // Over the light background white text leaves no dark pixel near it.
    EXPECT_TRUE(find_pixels(shot(), dark, 780, 900).empty());
}

TEST_F(RendererTest, TheLongestScreenLinesFitTheScreen) {
    // Measured, not drawn: a line that is too wide is narrowed when drawn, as the title test below
    // shows, and its pixels would hide the excess. The limit of 630 keeps 10 of the 640 units
    // free.
    const char* lines[] = {
        "Your feedback has been stored to adapt the program",
        "to your preferences. Remember to take a day of rest",
        "To SPEED UP your progress, download our FULL version.",
        "To continue training, download our FULL version.",
        "You have justed completed our 8 level program.",
        "the app adjusts the exercise regimen based on ",
    };
    for (const char* line : lines)
        EXPECT_LT(shot().drawing().line_width(font_body, line), 630) << line;
    EXPECT_LT(shot().drawing().line_width(font_heading, "You Want To Reset Everything?"), 630);
}

TEST_F(RendererTest, ATitleWiderThanTheScreenIsNarrowedToFitIt) {
    shot().draw({text(font_title, text_align::center, 320, 230, "Abs + Full Body Workout")});
    const bounds b = find_pixels(shot(), dark);
    ASSERT_FALSE(b.empty());
    // Ink may reach from 4 to 636. A line running off the screen would leave ink right at the
    // edges instead.
    EXPECT_GE(b.left, 4);
    EXPECT_LE(b.right, 636);
    EXPECT_NEAR(b.centre_x(), 320, 4);
    EXPECT_GT(b.right - b.left, 560);  // narrowed, not cut
    EXPECT_GE(b.top, 230);
}

TEST_F(RendererTest, ALineIsRenderedOnceHoweverManyFramesDrawIt) {
    const long before = shot().drawing().lines_rendered();
    const draw_list frame{text(font_title, text_align::center, 320, 230, "Cached title"),
                          text(font_body, text_align::center, 320, 400, "one\r\ntwo")};
    for (int i = 0; i < 40; ++i) shot().draw(frame);
    // Three lines from two texts: the title, then "one" and "two", split at the line break. The
    // first frame renders them and the other 39 reuse them. The count holds only if no earlier
    // test has drawn the same line in the same font and colour, since the cache is shared.
    EXPECT_EQ(shot().drawing().lines_rendered() - before, 3);
    // Another colour or font is another line.
    shot().draw({text_op{font_body, text_align::center, text_colour::white, 320, 400, "one"},
                 text(font_heading, text_align::center, 320, 400, "one")});
    // Two more than before: "one" in white, and "one" in the heading font. The black body "one" of
    // the frames above serves neither.
    EXPECT_EQ(shot().drawing().lines_rendered() - before, 5);
}

TEST_F(RendererTest, LinesNoFrameDrawsAnyMoreAreDropped) {
    for (int i = 0; i < 50; ++i)
        shot().draw({text(font_big_number, text_align::center, 320, 400, std::to_string(i))});
    // Measured rather than taken to be 50, because some of the early numbers may already have been
    // dropped while the later ones were drawn.
    const std::size_t while_counting = shot().drawing().cached_lines();
    // The number of frames an unused line survives is not fixed by this test; 400 merely has to be
    // more than that. Afterwards "x" and at most one other line may remain.
    for (int i = 0; i < 400; ++i) shot().draw({text(font_body, text_align::center, 320, 400, "x")});
    EXPECT_LT(shot().drawing().cached_lines(), while_counting);
    EXPECT_LE(shot().drawing().cached_lines(), 2u);
}

// A hand-edited save file can hold a value of any length; the screen shows
// what fits across it, and the cache holds no more than that.
TEST_F(RendererTest, AnEndlessLineIsCutToTheScreenAndRenderedOnce) {
    const long rendered = shot().drawing().lines_rendered();
    const std::size_t cached = shot().drawing().cached_line_bytes();
    const draw_list frame{text(font_body, text_align::left, 50, 400, std::string(1 << 20, '9'))};
    for (int i = 0; i < 40; ++i) shot().draw(frame);
    EXPECT_EQ(shot().drawing().lines_rendered() - rendered, 1);
    // 320 characters, none wider than a line is high.
    const auto skip = static_cast<std::size_t>(shot().drawing().line_height(font_body)) + 1;
    // A budget in bytes: for each character 4 of text, the longest UTF-8 sequence, and a square of
    // skip × skip pixels at 4 bytes each. With a skip of 27 that is 320 × (4 + 2916) = 934,400,
    // less than the 1,048,576 bytes of the string alone, so keeping the whole text as a key would
    // fail.
    EXPECT_LE(shot().drawing().cached_line_bytes() - cached, 320 * (4 + skip * skip * 4));
    const bounds b = find_pixels(shot(), dark);
    ASSERT_FALSE(b.empty());  // drawn, narrowed to the screen
    EXPECT_GE(b.left, 50);
    EXPECT_LE(b.right, 640);
}

TEST_F(RendererTest, ALineThatCannotBeDrawnIsNotTriedEveryFrame) {
    const long rendered = shot().drawing().lines_rendered();
    // Zero-width spaces only: the font engine makes no picture of them.
    const draw_list frame{text(font_body, text_align::center, 320, 400, "\u200b\u200b\u200b")};
    for (int i = 0; i < 40; ++i) shot().draw(frame);
    // The counter takes in the failed attempt, and the failure is remembered: one try in the first
    // frame, none in the other 39.
    EXPECT_EQ(shot().drawing().lines_rendered() - rendered, 1);
    EXPECT_TRUE(find_pixels(shot(), dark).empty());
}

// A value of many lines draws those on the screen; the rest are never made.
TEST_F(RendererTest, LinesBelowTheScreenAreNotRendered) {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += std::to_string(i) + "\r\n";
    const long rendered = shot().drawing().lines_rendered();
    shot().draw({text(font_body, text_align::left, 50, 1000, many)});
    const long made = shot().drawing().lines_rendered() - rendered;
    // 136 / 26 is about 5.2, so six lines would be begun. The limits of 4 and 8 leave room for the
    // font's exact line height.
    EXPECT_GE(made, 4);
    EXPECT_LE(made, 8);  // 136 units at 26 or so a line
}

TEST_F(RendererTest, AMissingImageDrawsALabelledPlaceholder) {
    shot().draw({image_op{image::img_done, 0, 320, 650}});
    // An exact match on the placeholder's fill, so pixels where the label's edges blend into it
    // are left out without moving the box.
    const bounds grey = find_pixels(shot(), [](std::uint32_t p) { return p == 0xE4E4E4; });
    ASSERT_FALSE(grey.empty());
    EXPECT_NEAR(grey.centre_x(), 320, 2);
    EXPECT_FALSE(find_pixels(shot(), dark, 620, 680).empty());  // the label "Done"
}

TEST(RendererImages, AnSvgIsItsViewBoxSizePlacedByItsCentre) {
    const auto assets = std::filesystem::temp_directory_path() / "pelmora_test_assets";
    std::filesystem::create_directories(assets / "images");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a snapshot reads it. The folder is not the one of empty_assets, which has to stay
    // without images.
    std::ofstream(assets / "images" / "img_1_100.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40" viewBox="0 0 100 40">)"
           R"(<rect x="0" y="0" width="100" height="40" style="fill:#FF0000"/></svg>)";
    for (int scale : {1, 2}) {
        snapshot shot(assets, scale);
        ASSERT_TRUE(shot.ok()) << shot.error();
        shot.draw({image_op{image::img_1_100, 0, 200, 500}});
        const bounds red =
            find_pixels(shot, [](std::uint32_t p) { return (p >> 16) > 0xC0 && (p & 0xFFFF) < 0x4040; });
        ASSERT_FALSE(red.empty());
        // 100 × 40 units centred on (200, 500) cover 150 to 250 across and 480 to 520 down. At
        // scale 2 those are columns 300 to 499 and rows 960 to 1039, still above the default end
        // of the search. The tolerance grows with the scale, 2 pixels and then 3.
        EXPECT_NEAR(red.left, 150 * scale, 1 + scale);
        EXPECT_NEAR(red.right, 250 * scale - 1, 1 + scale);
        EXPECT_NEAR(red.top, 480 * scale, 1 + scale);
        EXPECT_NEAR(red.bottom, 520 * scale - 1, 1 + scale);
    }
}

// With the app's own art: a label stays centred on its button unless it would
// reach the badge at the button's left end; then it stands in the face right
// of the badge, inside the button.
TEST(RendererImages, ButtonLabelsStandClearOfTheirBadges) {
    snapshot shot;
    ASSERT_TRUE(shot.ok()) << shot.error();
    // left and right are the edges of the button, x plus and minus half its width: 320 ± 190 gives
    // 130 and 510. The 49 used below is 60 - 11, the badge's end on the taller buttons, and so
    // holds for those 56 high too.
    struct { image id; double x; double left, right; bool centred; } cases[] = {
        {image::img_training, 320, 130, 510, true},
        {image::img_moreapps, 140, 60, 220, false},
        {image::img_setting, 320, 240, 400, false},
        {image::img_fb_icon, 500, 440, 560, false},
    };
    for (const auto& c : cases) {
        shot.draw({image_op{c.id, 0, c.x, 850}});
        const bounds label = find_pixels(shot, dark, 820, 880);
        ASSERT_FALSE(label.empty()) << image_name(c.id);
        // The badge ends 11 units short of the button's height (56 or 60).
        EXPECT_GT(label.left, c.left + 49) << image_name(c.id);
        EXPECT_LT(label.right, c.right - 3) << image_name(c.id);
        if (c.centred) {
            EXPECT_NEAR(label.centre_x(), c.x, 3) << image_name(c.id);
        }
    }
}

// The same for every button with a badge in the catalogue, with its label in
// the real face: a label too long for the middle of its button would reach
// the badge here.
TEST(RendererImages, EveryLabelStandsClearOfItsBadgeInsideItsButton) {
    snapshot shot;
    ASSERT_TRUE(shot.ok()) << shot.error();
    for (const image_entry& entry : image_catalogue()) {
        if (!entry.badge) continue;
        shot.draw({image_op{entry.id, 0, 320, 500}});
        // Stays 4 pixels inside the top and bottom of the button, so its edges are not taken for
        // the label. A height of 60 gives 26, which searches rows 474 to 525.
        const int half = static_cast<int>(entry.art.height / 2) - 4;
        const bounds label = find_pixels(shot, dark, 500 - half, 500 + half);
        ASSERT_FALSE(label.empty()) << entry.name;
        const double left = 320 - entry.art.width / 2;
        EXPECT_GT(label.left, left + entry.art.height - 11) << entry.name;
        EXPECT_LT(label.right, left + entry.art.width - 3) << entry.name;
    }
}

TEST_F(RendererTest, RectanglesAndLinesFillTheirPixelsInThePalettesColours) {
    ASSERT_TRUE(shot().ok()) << shot().error();
    shot().draw({rect_op{palette_colour::teal, 100, 200, 50, 30},
                 rect_op{palette_colour::orange, 300.2, 200, 0.3, 30},
                 line_op{palette_colour::ink, 100, 400, 500, 400, 2},
                 line_op{palette_colour::ink_far, 100, 500, 300, 700, 4}});
    // Makes a predicate for one palette colour. The inner lambda holds the packed value by copy,
    // since it is used after this one has returned. Matching is exact, so the blended edge pixels
    // of a line do not count; hence the tolerances for lines, while the teal rectangle on whole
    // pixels is checked to the pixel.
    const auto is = [](palette_colour c) {
        const rgb v = palette_of(c).value;
        const std::uint32_t want = (std::uint32_t{v.r} << 16) | (std::uint32_t{v.g} << 8) | v.b;
        return [want](std::uint32_t p) { return p == want; };
    };
    const bounds teal = find_pixels(shot(), is(palette_colour::teal));
    EXPECT_EQ(teal.left, 100);
    EXPECT_EQ(teal.right, 149);
    EXPECT_EQ(teal.top, 200);
    EXPECT_EQ(teal.bottom, 229);
    // A bar narrower than a pixel still shows as one.
    const bounds thin = find_pixels(shot(), is(palette_colour::orange));
    // A difference of 0 means exactly one column. A bar that vanished would not pass, because an
    // empty box gives a large negative difference.
    EXPECT_EQ(thin.right - thin.left, 0);
    EXPECT_EQ(thin.bottom - thin.top, 29);
    const bounds flat = find_pixels(shot(), is(palette_colour::ink));
    EXPECT_NEAR(flat.left, 99, 1);
    EXPECT_NEAR(flat.right, 501, 1);
    EXPECT_NEAR(flat.bottom - flat.top, 1, 1);
    const bounds slanted = find_pixels(shot(), is(palette_colour::ink_far), 450, 750);
    EXPECT_NEAR(slanted.left, 100, 3);
    EXPECT_NEAR(slanted.right, 300, 3);
    EXPECT_NEAR(slanted.top, 500, 3);
    EXPECT_NEAR(slanted.bottom, 700, 3);
    // The middle of the slanted line, ((100 + 300) / 2, (500 + 700) / 2). The box alone would also
    // fit ink at the two ends with nothing between them.
    EXPECT_TRUE(is(palette_colour::ink_far)(shot().pixel(200, 600)));
}

TEST(Letterbox, TheAppBarsStripStandsAboveTheGameArea) {
    // 640 wide and tall enough for both: the strip is the top 64 pixels.
    const letterbox tall = letterbox::fit(640, 1200, app_bar_height);
    EXPECT_DOUBLE_EQ(tall.scale, 1);
    EXPECT_DOUBLE_EQ(tall.strip, 64);
    EXPECT_DOUBLE_EQ(tall.top, 64);
    EXPECT_EQ(tall.to_design(320, 40), std::nullopt);
    EXPECT_EQ(tall.to_strip(320, 40), (std::pair<double, double>{320, 40}));
    // Row 64 belongs to the game area alone: to_design answers with y 0 and to_strip with nothing,
    // so no press there counts twice.
    EXPECT_EQ(tall.to_design(320, 64), (std::pair<double, double>{320, 0}));
    EXPECT_EQ(tall.to_strip(320, 64), std::nullopt);
    // Wider: both at half scale, centred, the strip over the whole width.
    const letterbox wide = letterbox::fit(1000, 600, app_bar_height);
    // 600 / (1136 + 64) = 0.5 is the tighter limit. The design is then 320 pixels wide, which
    // leaves (1000 - 320) / 2 = 340 on the left.
    EXPECT_DOUBLE_EQ(wide.scale, 0.5);
    EXPECT_DOUBLE_EQ(wide.left, 340);
    EXPECT_EQ(wide.to_strip(340 + 274.5, 16), (std::pair<double, double>{549, 32}));
    EXPECT_EQ(app_bar_press(549, 32), app_bar_action::history);
    EXPECT_EQ(app_bar_press(20, 32), std::nullopt);
    EXPECT_EQ(app_bar_press(549, 60), std::nullopt);
}

TEST(Letterbox, PressesMapThroughTheBarsIntoDesignUnits) {
    // Where inside is false, x and y are never compared. In the 320 × 1000 window the scale is 0.5
    // and the design 568 high, with bars of 216 above and below: a press at 216 + 325 is design y
    // 650, while 100 and 950 fall into the bars.
    struct { int w, h; double px, py; bool inside; double x, y; } cases[] = {
        {640, 1136, 320, 650, true, 320, 650},
        // Wider than 9:16: bars left and right, scale 1136 / 1136.
        {1000, 1136, 180 + 320, 650, true, 320, 650},
        {1000, 1136, 100, 650, false, 0, 0},
        {1000, 1136, 900, 650, false, 0, 0},
        // Taller: bars above and below, half scale.
        {320, 1000, 160, (1000 - 568) / 2.0 + 325, true, 320, 650},
        {320, 1000, 160, 100, false, 0, 0},
        {320, 1000, 160, 950, false, 0, 0},
        // A high-DPI window twice the design size.
        {1280, 2272, 640, 1300, true, 320, 650},
    };
    for (const auto& c : cases) {
        const auto mapped = letterbox::fit(c.w, c.h).to_design(c.px, c.py);
        ASSERT_EQ(mapped.has_value(), c.inside) << c.w << "x" << c.h << " " << c.px << "," << c.py;
        if (!mapped) continue;
        EXPECT_NEAR(mapped->first, c.x, 1e-9);
        EXPECT_NEAR(mapped->second, c.y, 1e-9);
    }
}

}  // namespace
}  // namespace pelmora::desktop
