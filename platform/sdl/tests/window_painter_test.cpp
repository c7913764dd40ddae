#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/app_bar.hpp"
#include "platform/sdl/overlays.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/window_painter.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora::desktop {
namespace {

text_op text(double y, std::string s) {
    return text_op{font_body, text_align::center, text_colour::black, 320, y, std::move(s)};
}

image_op picture(image id, double y) { return image_op{id, 0, 320, y}; }

TEST(ChangedOps, ListsOfOneLengthChangeWhereTheyDiffer) {
    const draw_list before = {text(100, "a"), text(200, "b"), text(300, "c")};
    const draw_list after = {text(100, "a"), text(200, "B"), text(300, "c")};
    const op_changes changes = changed_ops(before, after);
    EXPECT_EQ(changes.gone, (std::vector<std::size_t>{1}));
    ASSERT_EQ(changes.kept.size(), 3u);
    EXPECT_EQ(changes.kept[0], 0u);
    EXPECT_FALSE(changes.kept[1]);
    EXPECT_EQ(changes.kept[2], 2u);
    EXPECT_FALSE(changed_ops(before, before).any());
}

TEST(ChangedOps, ListsOfTwoLengthsKeepTheirCommonEnds) {
    const draw_list longer = {text(100, "a"), text(200, "b"), text(300, "c"), text(400, "d")};
    struct {
        draw_list before, after;
        std::vector<std::size_t> gone;
        std::vector<std::optional<std::size_t>> kept;
    } cases[] = {
        // One op taken out of the middle: the ops after it are kept, one index on.
        {longer, {text(100, "a"), text(300, "c"), text(400, "d")}, {1}, {0u, 2u, 3u}},
        // One op put in.
        {{text(100, "a"), text(400, "d")}, longer, {}, {0u, std::nullopt, std::nullopt, 1u}},
        // Nothing in common.
        {{text(1, "x")}, longer, {0}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        // Everything gone.
        {longer, {}, {0, 1, 2, 3}, {}},
    };
    for (const auto& c : cases) {
        const op_changes changes = changed_ops(c.before, c.after);
        EXPECT_EQ(changes.gone, c.gone);
        EXPECT_EQ(changes.kept, c.kept);
        EXPECT_TRUE(changes.any());
    }
}

// An output that keeps its pixels, as the window's surface does, and a second
// one that draws every picture whole, to compare with.
class offscreen {
public:
    offscreen(int width, int height) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) target_ = SDL_CreateSoftwareRenderer(surface_);
        if (target_) drawing_ = std::make_unique<renderer>(target_, find_assets_folder());
    }
    ~offscreen() {
        drawing_.reset();
        if (target_) SDL_DestroyRenderer(target_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return drawing_ && drawing_->ok(); }
    renderer& drawing() { return *drawing_; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    void flush() { SDL_RenderFlush(target_); }

    void draw_whole(const screen_picture& p, double strip_units = 0) {
        drawing_->begin_frame(width(), height(), strip_units);
        drawing_->draw(p.frame);
        drawing_->draw(p.overlays);
        drawing_->draw_strip(p.strip);
        drawing_->end_frame();
        flush();
    }
    // The number of rows that differ from other's.
    int rows_differing(const offscreen& other) const {
        int rows = 0;
        for (int y = 0; y < surface_->h; ++y)
            rows += std::memcmp(static_cast<const char*>(surface_->pixels) + y * surface_->pitch,
                                static_cast<const char*>(other.surface_->pixels) +
                                    y * other.surface_->pitch,
                                static_cast<std::size_t>(surface_->w) * 4) != 0;
        return rows;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<renderer> drawing_;
};

// A window's size: letterboxed, so the bars and the scaling take part, with
// the app bar's strip above the game area.
constexpr int window_width = 519, window_height = 921;
constexpr double strip = app_bar_height;

struct step {
    double x = -1, y = -1;  // a press, when x >= 0
    long frames = 0;        // then this many frames
    const char* script = nullptr;
};

// A first training day frame by frame, with the whole of one rest countdown
// and a reminder banner coming and going over the screens.
const std::vector<step> first_day = {
    {-1, -1, 30},
    {320, 640, 5},                                  // Training: the placement question
    {-1, -1, 3, "answer 15\n"},
    {320, 750, 20},                                 // Start today
    {320, 850, 60 * 30 + 20},                       // Done: the countdown runs out
    {320, 850, 40},                                 // Done on set 2
    {320, 850, 20},                                 // Continue
    {320, 850, 20},                                 // Done on set 3: the feedback screen
    {320, 750, 20},                                 // Just right
    {320, 850, 40},                                 // Continue: record page 1
};

class WindowPainter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kept.ok() && whole.ok());
    }
    offscreen kept{window_width, window_height};
    offscreen whole{window_width, window_height};
};

// The seam the window shows through: over a day, a frame whose draw list,
// overlays or app bar changed is painted, and no other; the output that keeps
// its pixels and draws only the changed areas shows what a whole drawing
// shows.
TEST_F(WindowPainter, PaintsEveryChangeAndNothingElseAcrossADay) {
    window_painter painter(kept.drawing(), true);
    sim::test_app app;
    overlays shown;
    screen_picture last;
    long frame = 0, changes = 0, partial = 0, mismatched = 0;
    std::vector<long> countdown_changes;
    std::string countdown;
    const auto one_frame = [&](bool pressed, double x, double y) {
        if (pressed) app.press(x, y);
        else app.frames(1);
        ++frame;
        if (frame == 40) shown.show_reminder("Time to Workout!", "Your next training day is today.");
        shown.tick();
        kept.drawing().fit(kept.width(), kept.height(), strip);
        // The bar's History button shows pressed for a while, as if opened.
        screen_picture now{app.draws(), draw_overlays(shown, kept.drawing()),
                           draw_app_bar(kept.drawing(), kept.drawing().box(), kept.width(),
                                        frame >= 100 && frame < 110)};
        const bool changed = now.frame != last.frame || now.overlays != last.overlays ||
                             now.strip != last.strip;
        const window_painter::outcome out = painter.paint(now, kept.width(), kept.height(), strip);
        EXPECT_EQ(out.painted, changed) << "frame " << frame;
        if (out.painted) {
            ++changes;
            partial += !out.whole;
            kept.flush();
            whole.draw_whole(now, strip);
            if (const int rows = kept.rows_differing(whole); rows != 0) {
                ++mismatched;
                ADD_FAILURE() << "frame " << frame << ": " << rows << " rows differ";
            }
        }
        // The countdown's number, the one text of the rest screen in font 0.
        std::string number;
        for (const draw_op& op : now.frame)
            if (const auto* t = std::get_if<text_op>(&op); t && t->font == font_big_number)
                number = t->text;
        if (app.live_kinds().back() == "training_control_3" && number != countdown) {
            countdown_changes.push_back(frame);
            EXPECT_TRUE(out.painted);
        }
        countdown = app.live_kinds().back() == "training_control_3" ? number : "";
        last = std::move(now);
    };
    for (const step& s : first_day) {
        if (s.script) app.run_script(s.script);
        if (s.x >= 0) one_frame(true, s.x, s.y);
        for (long i = 0; i < s.frames; ++i) one_frame(false, 0, 0);
        if (mismatched > 3) break;
    }
    EXPECT_EQ(app.live_kinds().back(), "record_control");
    EXPECT_EQ(painter.paints(), changes);
    EXPECT_GT(partial, changes / 2);  // most changes are small: the icon, the countdown
    // The first countdown shows 60 and then each number to 1 after 30 frames.
    ASSERT_GE(countdown_changes.size(), 60u);
    for (std::size_t i = 1; i < 60; ++i)
        EXPECT_EQ(countdown_changes[i] - countdown_changes[i - 1], 30) << "number " << 60 - i;
}

TEST_F(WindowPainter, AnOutputThatLosesItsPixelsIsPaintedWholeOnEveryChange) {
    window_painter painter(kept.drawing(), false);
    const screen_picture menu{{text(230, "Pelmora"), picture(image::img_icon, 450)}, {}, {}};
    screen_picture turned = menu;
    std::get<image_op>(turned.frame[1]).frame = 1;
    struct {
        const screen_picture* picture;
        bool painted;
    } paints[] = {{&menu, true}, {&menu, false}, {&turned, true}, {&turned, false}, {&menu, true}};
    for (const auto& p : paints) {
        const auto out = painter.paint(*p.picture, kept.width(), kept.height());
        EXPECT_EQ(out.painted, p.painted);
        EXPECT_EQ(out.whole, p.painted);
    }
}

TEST_F(WindowPainter, AResizeOrAForgottenOutputPaintsTheWholePictureAgain) {
    window_painter painter(kept.drawing(), true);
    const screen_picture menu{{text(230, "Pelmora"), picture(image::img_icon, 450)}, {}, {}};
    EXPECT_TRUE(painter.paint(menu, kept.width(), kept.height()).whole);
    EXPECT_FALSE(painter.paint(menu, kept.width(), kept.height()).painted);
    // The same picture on an output of another size.
    const auto resized = painter.paint(menu, kept.width() - 40, kept.height());
    EXPECT_TRUE(resized.painted && resized.whole);
    painter.forget();
    EXPECT_TRUE(painter.paint(menu, kept.width() - 40, kept.height()).whole);
    // Back at the first size, one changed op paints its area alone.
    painter.paint(menu, kept.width(), kept.height());
    screen_picture turned = menu;
    std::get<image_op>(turned.frame[1]).frame = 1;
    const auto out = painter.paint(turned, kept.width(), kept.height());
    EXPECT_TRUE(out.painted);
    EXPECT_FALSE(out.whole);
    EXPECT_FALSE(out.area.empty());
    EXPECT_LT(out.area.w * out.area.h, kept.width() * kept.height() / 4);
    kept.flush();
    whole.draw_whole(turned);
    EXPECT_EQ(kept.rows_differing(whole), 0);
}

}  // namespace
}  // namespace pelmora::desktop
