#pragma once

// A fresh app for screen tests: its own temporary data folder (removed at the
// end), the real save-file store on it and the simulated platform, with a
// fixed clock and seed so runs repeat exactly.
//
//   sim::test_app t;                      // launched in room_start
//   t.frames(15);
//   t.press(320, 650);
//   EXPECT_TRUE(t.has_image(image::img_start_today));
//
//   sim::test_app t{{.launch = false}};   // set up the save file first
//   t.write_save_file("[save1]\nProgress = 212\n");
//   t.start();

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch_options.hpp"
#include "frame/canvas.hpp"
#include "frame/globals.hpp"
#include "frame/images.hpp"
#include "headless/headless_session.hpp"

namespace pelmora {
class ini_file_store;
}

namespace pelmora::sim {

struct test_app_options {
    std::string now = "2026-03-05T21:30:00";
    unsigned long long seed = 1;
    system_kind system = system_kind::desktop;
    bool launch = true;
};

class test_app {
public:
    test_app();
    explicit test_app(const test_app_options& options);
    ~test_app();
    test_app(const test_app&) = delete;
    test_app& operator=(const test_app&) = delete;

    // Launches an app built with launch = false.
    void start();

    void frames(long long count = 1);
    // Queues a press and runs the one frame that hands it out.
    void press(double x, double y);
    void run_script(std::string_view script);

    json dump();
    const draw_list& draws();
    std::vector<std::string> texts();
    bool has_text(std::string_view text);
    bool has_image(image id);
    std::vector<std::string> live_kinds();

    event_log& log() { return session_->platform().log; }
    const std::vector<json>& events() { return log().events(); }
    // What the session would have told the person running a script.
    const std::vector<std::string>& notes() const { return notes_; }

    std::string save_file_text() const;
    void write_save_file(std::string_view text);

    globals& values() { return session_->app().values(); }
    // The app's own save-file store, for what a shell does through it (a restore).
    ini_file_store& store() { return *store_; }
    sim_platform& platform() { return session_->platform(); }
    headless_session& session() { return *session_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    std::filesystem::path data_dir_;
    std::unique_ptr<ini_file_store> store_;
    std::unique_ptr<headless_session> session_;
    std::vector<std::string> notes_;
};

}  // namespace pelmora::sim
