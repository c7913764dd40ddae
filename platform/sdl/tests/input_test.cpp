/*
 * Feeds hand-made SDL events to press_of and key_of and checks what comes out. press_of turns a
 * mouse or finger event into a point of the 640 by 1136 design space, using the window's size and
 * its output size. key_of turns a key code into a dialog key. Both return an empty optional for an
 * event that means nothing to them.
 */
#include <gtest/gtest.h>

#include "platform/sdl/input.hpp"

namespace pelmora::desktop {
namespace {

SDL_Event mouse_down(int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives touch positions as fractions of the window, so 650/1136 down a window 1136 high is y
// 650.
SDL_Event finger_down(float x, float y) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key_down(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}

TEST(DesktopInput, OneTouchIsOnePress) {
    const window_metrics window{640, 1136, 640, 1136};
    // SDL reports a touch as a finger and again as a mouse press.
    const SDL_Event events[] = {finger_down(0.5f, 650.0f / 1136), mouse_down(320, 650, SDL_TOUCH_MOUSEID)};
    // Either event alone would map to (320, 650), so the count is what shows that the copy marked
    // SDL_TOUCH_MOUSEID was dropped.
    int presses = 0;
    for (const SDL_Event& e : events)
        if (const auto p = press_of(e, window)) {
            ++presses;
            EXPECT_NEAR(p->first, 320, 0.01);
            EXPECT_NEAR(p->second, 650, 0.01);
        }
    EXPECT_EQ(presses, 1);
}

TEST(DesktopInput, MousePressesMapThroughTheLetterboxAndHighDpi) {
    // The 1000 by 568 window fits the design at scale 0.5, so the picture is 320 wide with bars of
    // (1000 - 320) / 2 = 340. A press at 500 gives (500 - 340) / 0.5 = 320, while one at 100 falls
    // in the left bar. The 320 by 1000 window has bars of (1000 - 568) / 2 = 216 in the same way.
    struct { window_metrics window; int x, y; bool press; double dx, dy; } cases[] = {
        {{640, 1136, 640, 1136}, 320, 650, true, 320, 650},
        // A wide window: bars left and right of a 0.5-scale design space.
        {{1000, 568, 1000, 568}, 500, 325, true, 320, 650},
        {{1000, 568, 1000, 568}, 100, 325, false, 0, 0},
        // A tall window: bars above and below.
        {{320, 1000, 320, 1000}, 160, 216 + 325, true, 320, 650},
        {{320, 1000, 320, 1000}, 160, 20, false, 0, 0},
        // High DPI: the window is in points, the output twice as many pixels.
        {{320, 568, 640, 1136}, 160, 325, true, 320, 650},
    };
    for (const auto& c : cases) {
        const auto p = press_of(mouse_down(c.x, c.y), c.window);
        ASSERT_EQ(p.has_value(), c.press) << c.window.window_width << "x" << c.window.window_height;
        if (!p) continue;
        EXPECT_NEAR(p->first, c.dx, 0.01);
        EXPECT_NEAR(p->second, c.dy, 0.01);
    }
    EXPECT_FALSE(press_of(mouse_down(320, 650, 0, SDL_BUTTON_RIGHT), {640, 1136, 640, 1136}));
    // 0.02 of 1000 is x 20, inside the 340-wide left bar, so fingers obey the letterbox too.
    EXPECT_FALSE(press_of(finger_down(0.02f, 0.5f), {1000, 568, 1000, 568}));
}

// The keypad must act as the main keys do, and value is 0 for every key that is not a digit.
TEST(DesktopInput, DialogKeys) {
    struct { SDL_Keycode code; key_press::kind_type kind; int value; } cases[] = {
        {SDLK_0, key_press::digit, 0},        {SDLK_7, key_press::digit, 7},
        {SDLK_KP_0, key_press::digit, 0},     {SDLK_KP_9, key_press::digit, 9},
        {SDLK_MINUS, key_press::minus, 0},    {SDLK_KP_MINUS, key_press::minus, 0},
        {SDLK_BACKSPACE, key_press::backspace, 0}, {SDLK_RETURN, key_press::enter, 0},
        {SDLK_KP_ENTER, key_press::enter, 0}, {SDLK_ESCAPE, key_press::escape, 0},
    };
    for (const auto& c : cases) {
        const auto k = key_of(key_down(c.code));
        ASSERT_TRUE(k.has_value()) << c.code;
        EXPECT_EQ(k->kind, c.kind) << c.code;
        EXPECT_EQ(k->value, c.value) << c.code;
    }
    EXPECT_FALSE(key_of(key_down(SDLK_a)));
}

}  // namespace
}  // namespace pelmora::desktop
