#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/sdl/desktop_services.hpp"

namespace pelmora::desktop {
namespace {

void press_centre(overlays& o, const area& a) { o.press(a.x + a.w / 2, a.y + a.h / 2); }

std::filesystem::path fresh_folder(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(LocalSocial, ConsentSetsTheLoginStatus) {
    const auto dir = fresh_folder("pelmora_social_status");
    for (bool allow : {true, false}) {
        overlays shown;
        local_social social(dir, shown);
        EXPECT_EQ(social.login_status(), "IDLE");
        social.request_login({"publish_stream"});
        social.request_login({"publish_stream"});  // asked again while open: one overlay
        EXPECT_TRUE(shown.consent_open());
        EXPECT_EQ(social.login_status(), "IDLE");
        press_centre(shown, allow ? overlays::ok_button() : overlays::cancel_button());
        EXPECT_FALSE(shown.modal_open());
        EXPECT_EQ(social.login_status(), allow ? "AUTHORISED" : "DENIED");
    }
}

TEST(LocalSocial, APostSucceedsOnceWrittenToTheOutbox) {
    const auto dir = fresh_folder("pelmora_social_post");
    overlays shown;
    local_social social(dir, shown);
    const int id = social.send_request("me/feed", "POST", {{"message", "hello"}});
    EXPECT_EQ(social.post_result(id), post_outcome::succeeded);
    std::ifstream in(dir / "outbox.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, R"({"path":"me/feed","method":"POST","fields":{"message":"hello"}})");
    EXPECT_EQ(social.post_result(id + 100), post_outcome::failed);

    local_social nowhere(dir / "no" / "such" / "folder", shown);
    EXPECT_EQ(nowhere.post_result(nowhere.send_request("me/feed", "POST", {})),
              post_outcome::failed);
}

TEST(HouseAdverts, TheInterstitialIsReadyAFewSecondsAfterLoading) {
    overlays shown;
    house_adverts ads(shown);
    ads.init({"a", "b"});
    ads.load_interstitial();
    for (int frame = 1; frame < 90; ++frame) {
        ads.tick();
        ASSERT_NE(ads.interstitial_status(), "Ready") << frame;
    }
    ads.tick();
    EXPECT_EQ(ads.interstitial_status(), "Ready");
    ads.show_interstitial();
    EXPECT_TRUE(shown.modal_open());
    EXPECT_NE(ads.interstitial_status(), "Ready");
}

TEST(Click, IsAShortToneThatDiesAway) {
    const std::vector<std::int16_t> click = click_samples();
    ASSERT_FALSE(click.empty());
    EXPECT_LT(click.size(), 44100u / 10);  // under a tenth of a second
    const auto loudest = [&](std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int{click[i]}));
        return peak;
    };
    const std::size_t tenth = click.size() / 10;
    EXPECT_GT(loudest(0, tenth), 5000);
    EXPECT_LT(loudest(click.size() - tenth, click.size()), loudest(0, tenth) / 10);
}

// Waits for a condition the sound's thread brings about, for at most 10 s.
template <class condition>
bool comes_true(condition holds) {
    for (int i = 0; i < 1000 && !holds(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return holds();
}

TEST(Click, TheDeviceOpensAtOnceClosesWhenQuietAndOpensAgainForTheNextClick) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl_sound sound(std::chrono::milliseconds(300));
    ASSERT_TRUE(comes_true([&] { return sound.device_open(); }));
    sound.play_click();
    EXPECT_TRUE(comes_true([&] { return sound.clicks_played() == 1; }));
    // No click for the quiet spell: the device is closed.
    EXPECT_TRUE(comes_true([&] { return !sound.device_open(); }));
    EXPECT_EQ(sound.clicks_played(), 1);
    sound.play_click();
    EXPECT_TRUE(comes_true([&] { return sound.clicks_played() == 2; }));
    EXPECT_TRUE(sound.device_open());
    EXPECT_FALSE(sound.mute());
}

TEST(Click, WithoutASoundDeviceTheAppRunsMute) {
    SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    sdl_sound sound(std::chrono::milliseconds(300));
    ASSERT_TRUE(comes_true([&] { return sound.mute(); }));
    sound.play_click();
    sound.play_click();
    EXPECT_FALSE(sound.device_open());
    EXPECT_EQ(sound.clicks_played(), 0);
}

}  // namespace
}  // namespace pelmora::desktop
