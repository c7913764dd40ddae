// Every text fits its place, in every language the app speaks and in every
// theme: at every one of the 72 programme positions, on every screen a
// training day, the record, the settings and the reset pass through, no
// text's ink touches the visible pixels of an image drawn in the same frame
// or runs to the screen's edge, and every button's label stays on its
// button's face (beside its badge). All are measured as the desktop draws
// them, the texts from the real fonts and the images rasterized from the
// theme's SVG files, one design unit to a pixel. A translation that does not
// fit is shortened, never drawn smaller.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "frame/button_labels.hpp"
#include "frame/canvas.hpp"
#include "frame/catalogue.hpp"
#include "frame/shell_texts.hpp"
#include "plan/programme.hpp"
#include "platform/sdl/app_bar.hpp"
#include "platform/sdl/overlays.hpp"
#include "platform/sdl/snapshot.hpp"
#include "po/embedded_catalogues.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora::desktop {
namespace {

// Closer than this, a picture reads as touching a text.
constexpr int clearance = 6;
// Ink closer than this to the screen's side is cut off there, or reads so.
constexpr int edge_margin = 4;
// A label keeps this far inside its button's face.
constexpr int label_margin = 4;

struct ink_box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive pixels
    bool empty() const { return right < 0; }
    bool touches(const ink_box& other) const {
        return !empty() && !other.empty() && left - clearance <= other.right &&
               other.left - clearance <= right && top - clearance <= other.bottom &&
               other.top - clearance <= bottom;
    }
};

std::string describe(const ink_box& b) {
    std::ostringstream out;
    out << "x " << b.left << "…" << b.right << ", y " << b.top << "…" << b.bottom;
    return out.str();
}

// Where a single text or image leaves ink on an empty screen.
class ink_meter {
public:
    explicit ink_meter(theme t) : shot_(std::filesystem::path(PELMORA_SOURCE_DIR) / "assets") {
        if (shot_.ok()) shot_.drawing().show_theme(t);
        shot_.draw({});
        background_ = shot_.pixel(0, 0);
    }
    bool ok() const { return shot_.ok(); }
    const std::string& error() const { return shot_.error(); }

    // How many texts and images were measured, and how many of them left no ink.
    int measured() const { return measured_; }
    int blank() const { return blank_; }

    const ink_box& of(const text_op& op) {
        const auto key = std::tuple{op.font, static_cast<int>(op.align),
                                    static_cast<int>(op.colour), op.x, op.y, op.text};
        auto found = texts_.find(key);
        if (found == texts_.end()) found = texts_.emplace(key, measure(op)).first;
        return found->second;
    }
    const ink_box& of(const image_op& op) {
        const auto key = std::tuple{static_cast<int>(op.id), op.frame, op.x, op.y};
        auto found = images_.find(key);
        if (found == images_.end()) found = images_.emplace(key, measure(op)).first;
        return found->second;
    }

private:
    ink_box measure(const draw_op& op) {
        shot_.draw({op});
        ++measured_;
        ink_box b;
        for (int y = 0; y < shot_.height(); ++y)
            for (int x = 0; x < shot_.width(); ++x)
                if (shot_.pixel(x, y) != background_) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
        if (b.empty()) ++blank_;
        return b;
    }

    snapshot shot_;
    std::uint32_t background_ = 0;
    int measured_ = 0;
    int blank_ = 0;
    std::map<std::tuple<int, int, int, double, double, std::string>, ink_box> texts_;
    std::map<std::tuple<int, int, double, double>, ink_box> images_;
};

bool is_progress_bar(image id) {
    return id == image::img_progress_bar_1 || id == image::img_progress_bar_2 ||
           id == image::img_progress_bar_3;
}

bool same_frame(const draw_list& a, const draw_list& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].index() != b[i].index()) return false;
        if (const auto* t = std::get_if<text_op>(&a[i])) {
            const auto& u = std::get<text_op>(b[i]);
            if (t->font != u.font || t->align != u.align || t->colour != u.colour ||
                t->x != u.x || t->y != u.y || t->text != u.text)
                return false;
        } else {
            const auto& p = std::get<image_op>(a[i]);
            const auto& q = std::get<image_op>(b[i]);
            if (p.id != q.id || p.frame != q.frame || p.x != q.x || p.y != q.y) return false;
        }
    }
    return true;
}

// Forty days of history with the widest counts a day can have.
std::string save_file_at(int code) {
    std::string text = "[save1]\nFirsttime = 0\nProgress = " + std::to_string(code) +
                       "\nTotal = 123456\nDay = 40\nNextworkout = 46387.5\n[Date]\n";
    for (int day = 0; day < 40; ++day) text += std::to_string(day) + " = 28/12/2026\n";
    text += "[Dailytotal]\n";
    for (int day = 0; day < 40; ++day) text += std::to_string(day) + " = 300\n";
    return text;
}

class visit {
public:
    visit(ink_meter& meter, int code, std::vector<std::string>& faults,
         std::set<std::string>& seen)
        : meter_(meter), code_(code), faults_(faults), seen_(seen) {
        app_.write_save_file(save_file_at(code));
        app_.start();
        look(1);
    }

    // Runs frames, looking at each one's drawing.
    void look(int frames) {
        for (int i = 0; i < frames; ++i) {
            app_.frames(1);
            check_frame();
        }
    }
    // A press on a screen that has been armed; the screen it leads to.
    std::string press(double x, double y) {
        look(15);
        app_.press(x, y);
        check_frame();
        look(1);
        return screen();
    }
    void press(double x, double y, std::string_view expected) {
        EXPECT_EQ(press(x, y), expected) << "at " << code_ << " after a press at " << x << ", "
                                         << y;
    }
    std::string screen() {
        std::string kinds;
        for (const std::string& kind : app_.live_kinds())
            if (kind != "ad_control") kinds += (kinds.empty() ? "" : "+") + kind;
        return kinds;
    }

private:
    void check_frame() {
        const draw_list& ops = app_.draws();
        const std::string where = screen();
        seen_.insert(where);
        if (same_frame(ops, last_)) return;
        last_ = ops;
        for (const draw_op& op : ops) {
            if (const auto* button = std::get_if<image_op>(&op)) check_label(where, *button);
            const auto* text = std::get_if<text_op>(&op);
            if (!text) continue;
            const ink_box& ink = meter_.of(*text);
            if (!ink.empty() && (ink.left < edge_margin || ink.right > design_width - 1 - edge_margin))
                fault(where + ": \"" + text->text + "\" (" + describe(ink) +
                      ") runs to the screen's edge");
            for (const draw_op& other : ops) {
                const auto* picture = std::get_if<image_op>(&other);
                // The percentage is written on its bar.
                if (!picture || (is_progress_bar(picture->id) && text->colour == text_colour::white))
                    continue;
                const ink_box& words = meter_.of(*text);
                const ink_box& art = meter_.of(*picture);
                if (!words.touches(art)) continue;
                std::ostringstream fault;
                fault << where << ": \"" << text->text << "\" (" << describe(words) << ") touches "
                      << image_name(picture->id) << " (" << describe(art) << ")";
                this->fault(fault.str());
            }
        }
    }

    // The label, drawn alone in its font where the renderer writes it, within
    // the face its button leaves it.
    void check_label(const std::string& where, const image_op& button) {
        const auto label = button_label_of(button);
        if (!label) return;
        const image_entry& info = image_info(button.id);
        double left = button.x - info.art.width / 2 + label_margin;
        const double right = button.x + info.art.width / 2 - label_margin;
        if (info.badge) left += info.art.height - 11;
        const ink_box& ink = meter_.of(text_op{label->font, text_align::center, text_colour::black,
                                               label->x, 500, std::string(label->text)});
        if (ink.empty() || (ink.left >= left && ink.right <= right)) return;
        std::ostringstream out;
        out << where << ": the label \"" << label->text << "\" (" << describe(ink)
            << ") leaves " << image_name(button.id) << "'s face (x " << left << "…" << right << ")";
        fault(out.str());
    }

    void fault(const std::string& text) {
        if (reported_.insert(text).second) faults_.push_back("at " + std::to_string(code_) + ", " + text);
    }

    ink_meter& meter_;
    int code_;
    std::vector<std::string>& faults_;
    std::set<std::string>& seen_;
    std::set<std::string> reported_;
    sim::test_app app_{{.launch = false}};
    draw_list last_;
};

struct rating_press {
    const char* name;
    double y;
};
constexpr rating_press ratings[] = {{"too hard", 650}, {"just right", 750}, {"too easy", 850}};

const char* const every_screen[] = {
    "start_control",      "setting_control",    "reset_control",      "training_control",
    "training_control_2", "tutorial_control_1", "tutorial_control_2", "tutorial_control_3",
    "training_control_3", "training_control_4", "training_control_5", "training_control_6",
    "training_control_7", "record_control",     "record_control2",    "record_control3",
    "record_control4",
};

// English in every theme, and every other language in the light one: a
// theme changes no text, and a language no picture.
struct fit_case {
    theme painted;
    std::string_view language;
};

class Art : public testing::TestWithParam<fit_case> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(use_embedded_language(GetParam().language, error)) << error;
    }
    void TearDown() override { use_language(english_language, nullptr); }
};

TEST_P(Art, StaysClearOfEveryTextAtEveryPositionOnEveryScreen) {
    ink_meter meter(GetParam().painted);
    ASSERT_TRUE(meter.ok()) << meter.error();
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (int code = 111; code <= 833; ++code) {
        if (!is_valid_code(code)) continue;
        for (const rating_press& rating : ratings) {
            visit day(meter, code, faults, seen);
            // The animated icon runs through all its frames.
            day.look(90);
            const bool first_walk = rating.y == ratings[0].y;
            if (first_walk) {
                day.press(320, 850, "setting_control");
                day.press(320, 750, "reset_control");
                day.press(320, 850, "start_control");
            }
            day.press(320, 640, "training_control");
            day.press(320, 750, "training_control_2");
            for (const char* tutorial : {"tutorial_control_1", "tutorial_control_2"}) {
                day.press(320, 750, tutorial);
                day.press(320, 850, "training_control_2");
                day.press(320, 850, "training_control_3");
                if (first_walk && tutorial == std::string_view("tutorial_control_1")) {
                    // The whole countdown, every number it shows.
                    day.look(*rest_value(code) * 30);
                    ASSERT_EQ(day.screen(), "training_control_2") << code;
                } else {
                    day.press(320, 850, "training_control_2");
                }
            }
            day.press(320, 750, "tutorial_control_3");
            day.press(320, 850, "training_control_2");
            day.press(320, 850, "training_control_4");
            const std::string outcome = day.press(320, rating.y);
            EXPECT_TRUE(outcome == "training_control_5" || outcome == "training_control_6" ||
                        outcome == "training_control_7")
                << code << ' ' << rating.name << ": " << outcome;
            day.press(320, 850, "record_control");
            day.press(320, 650, "record_control2");
            day.press(500, 670, "record_control3");
            day.press(500, 670, "record_control4");
            day.press(320, 850, "start_control");
        }
    }
    for (const char* kind : every_screen) EXPECT_TRUE(seen.count(kind)) << kind << " never seen";
    // A font or a picture that drew nothing would make every check pass.
    EXPECT_EQ(meter.blank(), 0) << "of " << meter.measured() << " texts and images";
    std::string listed;
    for (std::size_t i = 0; i < std::min<std::size_t>(faults.size(), 30); ++i)
        listed += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n" << listed;
}

// The window's own boxes, which the screens' check does not walk: each label
// of the app bar and of every overlay stays inside the box it sits in, in
// every language, measured with the real fonts.
TEST(WindowLabels, FitTheirBoxesInEveryLanguage) {
    snapshot shot(std::filesystem::path(PELMORA_SOURCE_DIR) / "assets");
    ASSERT_TRUE(shot.ok()) << shot.error();
    text_measure& measure = shot.drawing();
    std::vector<std::string_view> languages{english_language};
    for (const std::string_view language : translated_languages) languages.push_back(language);
    std::vector<std::string> faults;
    for (const std::string_view language : languages) {
        std::string error;
        ASSERT_TRUE(use_embedded_language(language, error)) << error;
        std::vector<std::pair<std::string, scene>> scenes;
        scenes.emplace_back("the app bar",
                            draw_app_bar(measure, letterbox::fit(640, 1200, 64).strip_space(), 640,
                                         false));
        overlays question;
        question.ask(translated("To determine how fit you are , please tell us how many sit ups "
                                "you can do nonstop: "),
                     10);
        question.answer_typed("1.5");  // its error shows too
        scenes.emplace_back("the question", draw_overlays(question, measure));
        overlays consent;
        consent.ask_consent([](bool) {});
        scenes.emplace_back("the consent", draw_overlays(consent, measure));
        overlays restore;
        restore.ask_confirmation(text_of(shell_text::restore_heading),
                                 fill(shell_text::restore_question,
                                      {{"file", "pelmora-backup.ini"}, {"folder", "/home/me"},
                                       {"kept", "savedata-replaced.ini"}}),
                                 text_of(shell_text::restore_button), text_of(shell_text::cancel),
                                 [](bool) {});
        scenes.emplace_back("the restore's question", draw_overlays(restore, measure));
        overlays advert;
        advert.load_interstitial();
        for (int i = 0; i < 600 && advert.interstitial_status() != interstitial_status::ready; ++i)
            advert.tick();
        advert.show_interstitial();
        scenes.emplace_back("the interstitial", draw_overlays(advert, measure));
        overlays toast;
        toast.show_reminder(translated("Time to Workout!"),
                            translated("Every rep brings you closer to your goal."));
        scenes.emplace_back("the reminder", draw_overlays(toast, measure));
        for (const auto& [name, drawn] : scenes) {
            int labels = 0;
            for (const scene_op& op : drawn) {
                const auto* label = std::get_if<label_op>(&op);
                if (!label || label->text.empty()) continue;
                ++labels;
                const double width = measure.line_width(label->font, label->text);
                const double left = label->align == text_align::center ? label->x - width / 2
                                    : label->align == text_align::left ? label->x
                                                                       : label->x - width;
                // The smallest box the label's anchor lies in is its own.
                const box_op* own = nullptr;
                for (const scene_op& other : drawn)
                    if (const auto* box = std::get_if<box_op>(&other))
                        if (box->x <= label->x && label->x <= box->x + box->w && box->y <= label->y &&
                            label->y <= box->y + box->h && (!own || box->w * box->h < own->w * own->h))
                            own = box;
                if (own && (left < own->x + 2 || left + width > own->x + own->w - 2)) {
                    std::ostringstream fault;
                    fault << language << ", " << name << ": \"" << label->text << "\" (x " << left
                          << "…" << left + width << ") leaves its box (x " << own->x << "…"
                          << own->x + own->w << ")";
                    faults.push_back(fault.str());
                }
            }
            EXPECT_GT(labels, 0) << language << ": " << name << " drew no label";
        }
    }
    use_language(english_language, nullptr);
    std::string listed;
    for (const std::string& fault : faults) listed += fault + "\n";
    EXPECT_TRUE(faults.empty()) << listed;
}

std::vector<fit_case> every_fit_case() {
    std::vector<fit_case> out;
    for (const theme painted : {theme::light, theme::dark, theme::black})
        out.push_back({painted, english_language});
    for (const std::string_view language : translated_languages)
        if (!embedded_catalogue(language).empty()) out.push_back({theme::light, language});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryThemeAndLanguage, Art, testing::ValuesIn(every_fit_case()),
                         [](const testing::TestParamInfo<fit_case>& info) {
                             return std::string(theme_name(info.param.painted)) + "_" +
                                    std::string(info.param.language);
                         });

}  // namespace
}  // namespace pelmora::desktop
