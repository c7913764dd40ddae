#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/controller.hpp"
#include "sim/no_store.hpp"
#include "sim/sim_services.hpp"

namespace pelmora {
namespace {

std::vector<std::string> seen;

// A screen that tells every hook it gets, counts down a timer of 10 frames
// and draws one text: it chooses the heading font once, and then draws in
// whatever is in force, as the frame lets a screen do.
struct waiting_screen : controller {
    static constexpr std::string_view kind_name = "waiting_screen";
    int fired = 0;
    bool styled = false;
    void on_creation() override { set_timer(0, 10); }
    void on_step() override { seen.push_back("screen:step"); }
    void on_timer(int) override {
        ++fired;
        seen.push_back("screen:timer");
    }
    void on_press(double, double) override { seen.push_back("screen:press"); }
    void on_draw(canvas& c) override {
        if (!styled) c.set_font(font_heading);
        styled = true;
        c.text(1, 1, "screen");
    }
    void on_destruction() override { seen.push_back("screen:destroy"); }
    void on_answer(const dialog_answer&) override { seen.push_back("screen:answer"); }
    using controller::set_timer;
};

// The view: it draws in a style of its own and goes back on any press.
struct view_screen : controller {
    static constexpr std::string_view kind_name = "view_screen";
    void on_press(double, double) override {
        seen.push_back("view:press");
        close_view();
    }
    void on_draw(canvas& c) override {
        c.set_font(font_title);
        c.set_align(text_align::left);
        c.set_colour(text_colour::white);
        c.text(2, 2, "view");
    }
    void on_destruction() override { seen.push_back("view:destroy"); }
};

class View : public ::testing::Test {
protected:
    View() : platform(store), frame(values, platform.platform()) {
        seen.clear();
        frame.set_room_opener(room::room_start,
                              [](screen_frame& f) { f.create<waiting_screen>(); });
        frame.set_room_opener(room::room_history, [](screen_frame& f) { f.create<view_screen>(); });
        frame.launch();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame.run_frame();
    }
    waiting_screen& screen() {
        for (controller* c : frame.live_controllers())
            if (auto* s = dynamic_cast<waiting_screen*>(c)) return *s;
        for (controller* c : paused)
            if (auto* s = dynamic_cast<waiting_screen*>(c)) return *s;
        throw std::logic_error("no waiting_screen");
    }
    void open_view() {
        paused = frame.live_controllers();
        frame.open_view(room::room_history);
        frames(1);
    }

    sim::no_store store;
    sim::sim_platform platform;
    globals values;
    screen_frame frame;
    std::vector<controller*> paused;
};

TEST_F(View, PausesEveryHookOfTheLiveScreenUntilItCloses) {
    frames(4);  // the timer has 6 frames to run
    open_view();
    EXPECT_TRUE(frame.view_open());
    EXPECT_EQ(frame.current_room(), room::room_history);
    EXPECT_EQ(frame.live_kinds(), std::vector<std::string_view>{"view_screen"});
    EXPECT_EQ(frame.paused_kinds(), std::vector<std::string_view>{"waiting_screen"});

    seen.clear();
    frames(30);
    EXPECT_TRUE(seen.empty()) << seen.front();
    EXPECT_EQ(screen().fired, 0);

    frame.queue_press(5, 5);
    frames(1);  // the view takes the press and closes at the end of this frame
    EXPECT_EQ(seen, (std::vector<std::string>{"view:press", "view:destroy"}));
    EXPECT_FALSE(frame.view_open());
    EXPECT_EQ(frame.current_room(), room::room_start);
    EXPECT_EQ(frame.live_kinds(), std::vector<std::string_view>{"waiting_screen"});

    // The timer goes on where it stood: 5 frames more, not 0 and not 10.
    frames(4);
    EXPECT_EQ(screen().fired, 0);
    frames(1);
    EXPECT_EQ(screen().fired, 1);
}

TEST_F(View, OpensAndClosesAtTheEndOfTheFrameOnce) {
    frame.open_view(room::room_history);
    EXPECT_FALSE(frame.view_open());
    frame.queue_press(5, 5);
    seen.clear();
    frames(1);
    // The press queued before was the screen's; the view opened after it.
    EXPECT_EQ(seen.front(), "screen:press");
    EXPECT_TRUE(frame.view_open());
    frame.open_view(room::room_history);  // a second one is none
    frames(1);
    EXPECT_EQ(frame.live_kinds(), std::vector<std::string_view>{"view_screen"});
    frame.close_view();
    frame.close_view();
    frames(1);
    EXPECT_FALSE(frame.view_open());
    frame.close_view();  // none open: nothing
    frames(1);
    EXPECT_EQ(frame.live_kinds(), std::vector<std::string_view>{"waiting_screen"});
}

TEST_F(View, TheStyleInForceComesBackWithTheScreen) {
    frames(1);
    open_view();
    frames(2);
    const auto& view_text = std::get<text_op>(frame.last_frame().at(0));
    EXPECT_EQ(view_text.colour, text_colour::white);
    frame.queue_press(5, 5);
    frames(2);
    const auto& back = std::get<text_op>(frame.last_frame().at(0));
    EXPECT_EQ(back.text, "screen");
    EXPECT_EQ(back.font, font_heading);
    EXPECT_EQ(back.align, text_align::center);
    EXPECT_EQ(back.colour, text_colour::black);
}

TEST_F(View, AnAnswerWaitsForThePausedScreen) {
    platform.dialog.ask("How many?", 10);
    open_view();
    platform.dialog.answer(12);
    seen.clear();
    frames(5);
    EXPECT_TRUE(seen.empty());
    frame.close_view();
    frames(1);
    frames(1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "screen:answer"), 1);
}

TEST_F(View, ARestartEndsWhatTheViewPausedToo) {
    open_view();
    seen.clear();
    frame.queue_press(5, 5);  // meant for the view, and dropped
    frame.restart_now();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "screen:destroy"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "view:destroy"), 1);
    EXPECT_FALSE(frame.view_open());
    EXPECT_TRUE(frame.paused_kinds().empty());
    EXPECT_EQ(frame.live_kinds(), std::vector<std::string_view>{"waiting_screen"});
    seen.clear();
    frames(1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "view:press"), 0);
}

}  // namespace
}  // namespace pelmora
