#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/button_labels.hpp"
#include "frame/draw_list_json.hpp"

namespace pelmora {
namespace {

// The catalogue's art sizes are those of the drawings the renderers load, so
// the labels laid out from them land where the art is.
TEST(ButtonLabels, TheCataloguesArtSizesAreTheDrawingsOwn) {
    const std::filesystem::path images = std::filesystem::path(PELMORA_SOURCE_DIR) / "assets/images";
    for (const image_entry& entry : image_catalogue()) {
        for (int frame = 0; frame < entry.frames; ++frame) {
            std::string file(entry.name);
            if (entry.frames > 1) file += "_" + std::to_string(frame);
            std::ifstream in(images / (file + ".svg"));
            ASSERT_TRUE(in) << file;
            std::ostringstream text;
            text << in.rdbuf();
            const std::string svg = text.str();
            const std::size_t at = svg.find("viewBox=\"");
            ASSERT_NE(at, std::string::npos) << file;
            double x = 0, y = 0, w = 0, h = 0;
            ASSERT_EQ(std::sscanf(svg.c_str() + at + 9, "%lf %lf %lf %lf", &x, &y, &w, &h), 4)
                << file;
            EXPECT_EQ(w, entry.art.width) << file;
            EXPECT_EQ(h, entry.art.height) << file;
        }
    }
}

// A wide button's label stands in its middle; a small button with a badge
// takes the condensed label in the middle of the face right of the badge
// (the badge ends 11 short of the button's height, then a gap of 4, and a
// margin of 5 before the right end); a button without a badge keeps its
// label in the middle, however narrow.
TEST(ButtonLabels, StandInTheMiddleOrBesideTheBadge) {
    struct {
        image_op op;
        int font;
        double x;
    } cases[] = {
        {{image::img_done, 0, 320, 850}, font_label, 320},
        {{image::img_training, 0, 300, 640}, font_label, 300},
        {{image::img_reset_everthing, 0, 320, 750}, font_label, 320},
        // 160 wide at 140: the face runs from 60 + 56 - 11 + 4 to 60 + 160 - 5.
        {{image::img_moreapps, 0, 140, 850}, font_small_label, (109 + 215) / 2.0},
        {{image::img_setting, 0, 320, 850}, font_small_label, (289 + 395) / 2.0},
        // 120 wide at 500: from 440 + 56 - 11 + 4 to 440 + 120 - 5.
        {{image::img_fb_icon, 0, 500, 850}, font_small_label, (489 + 555) / 2.0},
        {{image::img_easy, 1, 150, 500}, font_label, 150},
        {{image::img_6, 0, 400, 640}, font_label, 400},
    };
    for (const auto& c : cases) {
        const std::optional<button_label> label = button_label_of(c.op);
        ASSERT_TRUE(label) << image_name(c.op.id);
        EXPECT_EQ(label->text, image_info(c.op.id).label);
        EXPECT_EQ(label->font, c.font) << image_name(c.op.id);
        EXPECT_EQ(label->condensed, c.font == font_small_label) << image_name(c.op.id);
        EXPECT_DOUBLE_EQ(label->x, c.x) << image_name(c.op.id);
        EXPECT_DOUBLE_EQ(label->y, c.op.y) << image_name(c.op.id);
    }
    EXPECT_FALSE(button_label_of({image::img_1_200, 0, 320, 580}));
    EXPECT_FALSE(button_label_of({image::img_icon, 3, 320, 400}));
}

// A placeholder is 200 wide: up to 13 characters stand in the label font,
// longer texts in body text.
TEST(ButtonLabels, APlaceholderWritesALongTextSmaller) {
    EXPECT_EQ(placeholder_font_of("Done"), font_label);
    EXPECT_EQ(placeholder_font_of("1234567890123"), font_label);
    EXPECT_EQ(placeholder_font_of("12345678901234"), font_body);
    EXPECT_EQ(button_label_of({image::img_reset_everthing, 0, 320, 750})->placeholder_font,
              font_body);
    EXPECT_EQ(button_label_of({image::img_just_right, 0, 320, 750})->placeholder_font,
              font_label);
}

// The keys go to labelled buttons only; a picture's op is as it was.
TEST(ButtonLabels, TheDrawListCarriesThemOnLabelledButtonsOnly) {
    EXPECT_EQ(draw_list_json_text({image_op{image::img_moreapps, 0, 140, 850},
                                   image_op{image::img_2_100, 0, 100, 500}}),
              R"([{"op":"image","image":"img_moreapps","frame":0,"x":140,"y":850,"frames":1,)"
              R"("label":"More Apps","badge":true,"label_font":5,"condensed":true,)"
              R"("label_x":162,"label_y":850,"placeholder_font":4},)"
              R"({"op":"image","image":"img_2_100","frame":0,"x":100,"y":500,"frames":1}])");
}

}  // namespace
}  // namespace pelmora
