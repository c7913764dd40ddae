// Sharing the record on the desktop, from the record page's Share band
// through the consent overlay to the outbox and the message, with the app
// running on the desktop's own services.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "platform/sdl/desktop_services.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::desktop {
namespace {

// Every character is ten units wide and every line twenty high, whatever the font, so drawing the
// overlays for a text search needs no loaded fonts.
struct fixed_measure : text_measure {
    double line_width(int, std::string_view line) override { return 10.0 * line.size(); }
    double line_height(int) override { return 20; }
};

class DesktopSharing : public ::testing::Test {
protected:
    // Each test starts on the record page: press() first lets fifteen frames go by, then its press
    // is handed out in the next one.
    DesktopSharing() {
        pelmora.launch();
        press(320, 780);  // Record
        frames(1);
    }
    // The error_code overload reports a failed removal through its argument, since an exception
    // leaving a destructor would end the whole test run.
    ~DesktopSharing() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static std::filesystem::path fresh_folder() {
        const auto made = std::filesystem::temp_directory_path() / "pelmora_desktop_sharing";
        std::filesystem::remove_all(made);
        std::filesystem::create_directories(made);
        return made;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) pelmora.run_frame();
    }
    // A press once the screen is armed, handed out in the frame that follows.
    void press(double x, double y) {
        frames(15);
        pelmora.press(x, y);
        frames(1);
    }
    // Goes straight to the overlays at the middle of the control, past the app's own press and its
    // fifteen-frame wait.
    void press_overlay(const area& a) { platform.shown.press(a.x + a.w / 2, a.y + a.h / 2); }
    // A missing file gives an empty list, because the stream never opens and getline fails at
    // once. That is how "nothing posted" reads after Deny.
    std::vector<std::string> outbox() {
        std::vector<std::string> lines;
        std::ifstream in(dir / "outbox.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool shows(std::string_view text) {
        fixed_measure measure;
        for (const scene_op& op : platform.shown.draw(measure))
            if (const auto* label = std::get_if<label_op>(&op); label && label->text == text)
                return true;
        return false;
    }

    // Members are built in the order declared, and each needs the one before: the emptied folder,
    // the store in it, the platform over both, then the app. Reordering them would hand out
    // objects not yet built.
    std::filesystem::path dir = fresh_folder();
    ini_file_store store{dir};
    desktop_platform platform{dir, store};
    app pelmora{platform.platform()};
};

TEST_F(DesktopSharing, AShareAfterADeniedLoginAsksAgainAndPostsOnceAllowed) {
    ASSERT_EQ(pelmora.frame().current_room(), room::room_record);
    press(320, 750);  // Share
    frames(1);
    ASSERT_TRUE(platform.shown.consent_open());
    press_overlay(overlays::cancel_button());  // Deny
    // Gives a post half a second of frames to turn up before the outbox is checked for being
    // empty.
    frames(30);
    EXPECT_TRUE(outbox().empty());

    press(320, 750);  // Share again
    frames(1);
    ASSERT_TRUE(platform.shown.consent_open()) << "the second share asks for the login again";
    frames(60);
    press_overlay(overlays::ok_button());  // Allow
    frames(61);

    const std::vector<std::string> posts = outbox();
    // Exactly one line: the denied share must not have been kept back and sent along with the
    // allowed one.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find("I have done a total of 0 reps"), std::string::npos) << posts[0];
    EXPECT_TRUE(shows("Your Record Have Been Posted To Facebook!"));
}

}  // namespace
}  // namespace pelmora::desktop
