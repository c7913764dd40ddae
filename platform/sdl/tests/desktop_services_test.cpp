#include <gtest/gtest.h>

#include <fstream>
#include <vector>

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
        EXPECT_EQ(social.login_status(), login_status::idle);
        social.request_login({"publish_stream"});
        social.request_login({"publish_stream"});  // asked again while open: one overlay
        EXPECT_TRUE(shown.consent_open());
        EXPECT_EQ(social.login_status(), login_status::idle);
        press_centre(shown, allow ? overlays::ok_button() : overlays::cancel_button());
        EXPECT_FALSE(shown.modal_open());
        EXPECT_EQ(social.login_status(), allow ? login_status::authorised : login_status::denied);
        // Asked again, the login is undecided until the new answer.
        social.request_login({"publish_stream"});
        EXPECT_EQ(social.login_status(), login_status::idle);
        press_centre(shown, allow ? overlays::cancel_button() : overlays::ok_button());
        EXPECT_EQ(social.login_status(), allow ? login_status::denied : login_status::authorised);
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
    EXPECT_EQ(ads.interstitial_status(), interstitial_status::idle);
    ads.load_interstitial();
    for (int frame = 1; frame < 90; ++frame) {
        ads.tick();
        ASSERT_EQ(ads.interstitial_status(), interstitial_status::loading) << frame;
    }
    ads.tick();
    EXPECT_EQ(ads.interstitial_status(), interstitial_status::ready);
    ads.show_interstitial();
    EXPECT_TRUE(shown.modal_open());
    EXPECT_EQ(ads.interstitial_status(), interstitial_status::shown);
}

// The samples of a WAV made here, and how often they cross zero a second.
std::vector<std::int16_t> samples_of(const std::string& wav) {
    std::vector<std::int16_t> samples;
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(
            static_cast<unsigned char>(wav[at]) | static_cast<unsigned char>(wav[at + 1]) << 8));
    return samples;
}

double pitch_of(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return crossings / 2.0 / (static_cast<double>(to - from) / 44100);
}

TEST(RestCueSound, LowerAndLongerThanTheClickAndTheEndRises) {
    const std::vector<std::int16_t> click = samples_of(click_wav());
    const std::vector<std::int16_t> beep = samples_of(cue_wav(rest_cue::last_seconds));
    const std::vector<std::int16_t> over = samples_of(cue_wav(rest_cue::rest_over));
    EXPECT_NEAR(pitch_of(click, 0, click.size()), 1800, 60);
    EXPECT_GE(beep.size(), 3 * click.size());
    EXPECT_NEAR(pitch_of(beep, 0, beep.size()), 880, 30);
    EXPECT_GT(over.size(), beep.size());
    // Two notes, the second higher.
    const std::size_t first_note = 44100 * 12 / 100;
    EXPECT_NEAR(pitch_of(over, 0, first_note), 660, 30);
    EXPECT_NEAR(pitch_of(over, first_note, over.size()), 990, 30);
}

TEST(Click, IsAShortMonoWav) {
    const std::string wav = click_wav();
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    const auto size_at = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 3])) << 24;
    };
    EXPECT_EQ(size_at(4), wav.size() - 8);
    EXPECT_EQ(size_at(40), wav.size() - 44);
    EXPECT_LT(wav.size(), 44100u * 2 / 10);  // under a tenth of a second
}

}  // namespace
}  // namespace pelmora::desktop
