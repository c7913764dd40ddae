// Every labelled button on every screen a day, the record, the settings and
// the reset pass through says in the dump where its label goes, and no
// picture says anything of a label.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "frame/fonts.hpp"
#include "frame/images.hpp"
#include "tests/support/test_app.hpp"

namespace pelmora::sim {
namespace {

constexpr std::string_view label_keys[] = {"label",   "badge",   "label_font",      "condensed",
                                           "label_x", "label_y", "placeholder_font"};

const image_entry* entry_named(std::string_view name) {
    for (const image_entry& entry : image_catalogue())
        if (entry.name == name) return &entry;
    return nullptr;
}

class walk {
public:
    explicit walk(std::set<std::string>& seen) : seen_(seen) {
        // Day 3 of level 2, just before the level completes: its share poster
        // and its Share button come on the way.
        app_.write_save_file("[save1]\nFirsttime = 0\nProgress = 232\n");
        app_.start();
        look();
    }

    void press(double x, double y) {
        app_.frames(15);
        app_.press(x, y);
        app_.frames(1);
        look();
    }

private:
    void look() {
        const json dump = app_.dump();
        for (const json& op : dump["draws"]) {
            if (op["op"] != "image") continue;
            const std::string name = op["image"];
            const image_entry* entry = entry_named(name);
            ASSERT_NE(entry, nullptr) << name;
            if (entry->label.empty()) {
                for (std::string_view key : label_keys)
                    EXPECT_FALSE(op.contains(key)) << name << " has " << key;
                continue;
            }
            seen_.insert(name);
            for (std::string_view key : label_keys)
                ASSERT_TRUE(op.contains(key)) << name << " lacks " << key;
            EXPECT_EQ(op["label"], entry->label);
            const int font = op["label_font"];
            EXPECT_TRUE(font == font_label || font == font_small_label) << name;
            EXPECT_EQ(op["condensed"], font_faces[static_cast<std::size_t>(font)].condensed);
            // The label's middle lies on its button: right of the badge's
            // middle, if it has one, and within the button's face.
            const double x = op["x"], y = op["y"], label_x = op["label_x"];
            const double left = x - entry->art.width / 2, right = x + entry->art.width / 2;
            EXPECT_GT(label_x, entry->badge ? left + entry->art.height / 2 : left) << name;
            EXPECT_LT(label_x, right) << name;
            EXPECT_EQ(op["label_y"], y) << name;
            const int placeholder = op["placeholder_font"];
            EXPECT_TRUE(placeholder == font_label || placeholder == font_body) << name;
        }
    }

    std::set<std::string>& seen_;
    test_app app_{{.launch = false}};
};

TEST(Dump, EveryLabelledButtonOnEveryScreenSaysWhereItsLabelGoes) {
    std::set<std::string> seen;
    walk day(seen);
    day.press(320, 850);  // Settings
    for (double x : {130.0, 320.0, 510.0}) day.press(x, 380);  // the difficulties
    day.press(320, 750);  // Reset everything
    day.press(320, 850);  // No: the main menu
    day.press(320, 640);  // Training
    day.press(320, 750);  // Start today
    day.press(320, 750);  // Tutorial
    day.press(320, 850);  // its Done
    for (int set = 1; set <= 3; ++set) {
        day.press(320, 850);  // Done
        if (set < 3) day.press(320, 850);  // the rest's Continue
    }
    day.press(320, 750);  // Just right: the level is complete
    day.press(320, 850);  // Continue: the record
    day.press(320, 650);  // the next page
    day.press(320, 850);  // Continue: the main menu
    for (const image_entry& entry : image_catalogue()) {
        if (!entry.label.empty()) {
            EXPECT_TRUE(seen.count(std::string(entry.name))) << entry.name;
        }
    }
}

}  // namespace
}  // namespace pelmora::sim
