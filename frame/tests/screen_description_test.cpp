#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/screen_description.hpp"

namespace pelmora {
namespace {

text_op text(double x, double y, std::string t, int font = font_body) {
    text_op op;
    op.font = font;
    op.x = x;
    op.y = y;
    op.text = std::move(t);
    return op;
}

image_op picture(image id, double x, double y, int frame = 0) {
    image_op op;
    op.id = id;
    op.frame = frame;
    op.x = x;
    op.y = y;
    return op;
}

focus_button button(std::string_view label, std::size_t op) {
    focus_button b;
    b.label = label;
    b.op = op;
    return b;
}

// The items as "h:", "t:" and "b:" lines, to compare at a glance.
std::vector<std::string> read(const screen_description& d) {
    std::vector<std::string> out;
    for (const description_item& item : d.items) {
        const char* kind = item.what == description_item::kind::heading ? "h:"
                           : item.what == description_item::kind::text  ? "t:"
                                                                        : "b:";
        out.push_back(kind + item.text);
    }
    return out;
}

TEST(ScreenDescription, TitleAndLinesTopToBottomWithEachButtonAfterTheLinesAboveItsBox) {
    // img_done's art is 80 high: drawn at 850, its box starts at 810.
    const draw_list drawn = {
        text(320, 230, "Pelmora", font_title),
        text(510, 300, "right"),
        text(230, 300, "left"),
        picture(image::img_done, 320, 850),
        text(320, 809, "just above the box"),
        text(320, 811, "inside the box"),
        text(320, 500, "  two\r\nlines  "),
        text(320, 600, " "),
    };
    screen_focus focus;
    focus.screen = 7;
    focus.buttons = {button("Done", 3)};
    const screen_description d = describe_screen(drawn, focus);
    EXPECT_EQ(d.screen, 7);
    EXPECT_EQ(read(d), (std::vector<std::string>{"h:Pelmora", "t:left right", "t:two lines", "t:",
                                                 "t:just above the box", "b:Done",
                                                 "t:inside the box"}));
    EXPECT_EQ(d.items[5].button, 0u);
    EXPECT_EQ(d.items[5].op, 3u);
}

// The record pages' page turns are texts, their box at least a finger tall
// around their line.
TEST(ScreenDescription, TextButtonsAndSelectableButtonsHaveTheBoxesTheShellsDraw) {
    // A body line is 26.4 high, so "Next >>>" at 630 takes 621.2 to 665.2.
    const draw_list drawn = {
        text(230, 621, "before"),
        text(510, 630, "Next >>>"),
        text(230, 622, "after"),
        picture(image::img_icon, 320, 400),  // a picture, not a button
    };
    screen_focus focus;
    focus.buttons = {button("Next", 1)};
    EXPECT_EQ(read(describe_screen(drawn, focus)),
              (std::vector<std::string>{"t:before", "b:Next", "t:after"}));

    // A selectable button's art is found by its frame.
    const draw_list settings = {text(320, 549, "above"), picture(image::img_easy, 320, 580, 1),
                                text(320, 553, "below")};
    focus.buttons = {button("Easy", 1)};  // 56 high: from 552
    EXPECT_EQ(read(describe_screen(settings, focus)),
              (std::vector<std::string>{"t:above", "b:Easy", "t:below"}));
}

TEST(ScreenDescription, SpaceIsTrimmedAsTheBrowserTrimsIt) {
    const std::string nbsp = "\xC2\xA0", ideographic = "\xE3\x80\x80", bom = "\xEF\xBB\xBF";
    const text_op spaced = text(0, 0, nbsp + ideographic + "a" + nbsp + "b" + bom + "\t");
    const text_op broken = text(0, 0, "\xC2 x \xE3\x80");
    EXPECT_EQ(spoken_line({&spaced}), "a" + nbsp + "b");
    EXPECT_EQ(spoken_line({&broken}), "\xC2 x \xE3\x80") << "bytes that are no space stay";
}

}  // namespace
}  // namespace pelmora
