/*
 * Runs the whole app over simulated services and checks when the adverts start and when the
 * interstitial shows, judged by the event log, the global inter and the number of status queries.
 * The Adverts fixture hands the app a counting_adverts that writes to the same log as the other
 * simulated services. A typical test launches, sets a status by hand, runs frames and counts
 * events. Two derived fixtures repeat one test for each system and for each status that must not
 * show anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.hpp"
#include "frame/build_settings.hpp"
#include "sim/no_store.hpp"
#include "sim/sim_services.hpp"

namespace pelmora {
namespace {

using sim::json;

using sim::no_store;

// The simulated adverts, counting how often the interstitial's status is asked.
class counting_adverts : public sim::sim_adverts {
public:
    using sim::sim_adverts::sim_adverts;
    pelmora::interstitial_status interstitial_status() override {
        // Counted before the base class answers, so the count is of questions asked, whatever
        // status comes back.
        ++status_queries;
        return sim::sim_adverts::interstitial_status();
    }
    int status_queries = 0;
};

// The whole app, so the advert controller is made where the app makes it.
class Adverts : public ::testing::Test {
protected:
    // The order of the members matters: ads needs platform's log, wired needs ads, and the app
    // needs wired. Here ads stands in the adverts' place, so the app's queries reach the counter.
    Adverts()
        : platform(store),
          ads(platform.log),
          wired{platform.sound,  platform.clock,  platform.dialog, platform.messages,
                platform.links,  platform.power,  platform.notifications,
                platform.random, platform.system, platform.social,
                ads,             store,           platform.files},
          pelmora(wired) {
        // Set in the body, once the app exists; the lambda asks the app at each call, so an event
        // is stamped with the frame it happened in.
        platform.log.set_frame_source([this] { return pelmora.frame().event_frame(); });
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) pelmora.run_frame();
    }
    std::vector<std::string> advert_events() {
        std::vector<std::string> names;
        for (const json& e : platform.log.events()) {
            const std::string name = e["event"];
            // With position 0, rfind tests the prefix alone: ads_init and ad_show are both kept,
            // in the order logged.
            if (name.rfind("ad", 0) == 0) names.push_back(name);
        }
        return names;
    }

    no_store store;
    sim::sim_platform platform;
    counting_adverts ads;
    services wired;
    app pelmora;
};

struct system_case {
    bool ios;
    std::array<std::string_view, 2> units;
};

void PrintTo(const system_case& c, std::ostream* os) { *os << (c.ios ? "iOS" : "not iOS"); }

class AdvertUnits : public Adverts, public ::testing::WithParamInterface<system_case> {};

TEST_P(AdvertUnits, LaunchStartsTheAdvertsWithTheSystemsPair) {
    // Must come before launch, since the pair of units is chosen while the advert controller is
    // being created.
    platform.system.set_ios(GetParam().ios);
    pelmora.launch();
    const std::vector<json> inits = platform.log.named("ads_init");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0]["units"], json::array({GetParam().units[0], GetParam().units[1]}));
    // The whole list is compared, so a changed order or an ad_show during launch fails as well.
    EXPECT_EQ(advert_events(), (std::vector<std::string>{"ads_init", "ad_banner", "ad_load"}));
    EXPECT_EQ(pelmora.values().inter, 0);
}

INSTANTIATE_TEST_SUITE_P(BySystem, AdvertUnits,
                         ::testing::Values(system_case{true, build_settings::ad_units_ios},
                                           system_case{false, build_settings::ad_units}),
                         [](const ::testing::TestParamInfo<system_case>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // PrintTo's "not iOS" could not serve here.
                             return std::string(info.param.ios ? "Ios" : "OtherSystems");
                         });

TEST_F(Adverts, TheTwoPairsDiffer) {
    EXPECT_NE(build_settings::ad_units_ios, build_settings::ad_units);
}

TEST_F(Adverts, InterstitialShownInTheFirstFrameItIsReadyAndOnlyOnce) {
    pelmora.launch();
    frames(10);
    EXPECT_EQ(platform.log.count("ad_show"), 0u);
    // One query per frame while waiting: ten frames, ten queries.
    EXPECT_EQ(ads.status_queries, 10);

    ads.set_status(interstitial_status::ready);
    frames(1);
    ASSERT_EQ(platform.log.count("ad_show"), 1u);
    // Ten frames ran while waiting, so the first one that finds the status ready is frame 11,
    // which also makes the eleventh and last query.
    EXPECT_EQ(platform.log.named("ad_show")[0]["frame"], 11);
    EXPECT_EQ(pelmora.values().inter, 1);

    frames(100);
    EXPECT_EQ(platform.log.count("ad_show"), 1u);
    EXPECT_EQ(ads.status_queries, 11) << "the status is not asked once shown";
}

class AdvertStatus : public Adverts, public ::testing::WithParamInterface<interstitial_status> {};

TEST_P(AdvertStatus, AnyOtherStatusShowsNothing) {
    pelmora.launch();
    ads.set_status(GetParam());
    frames(60);
    EXPECT_EQ(platform.log.count("ad_show"), 0u);
    EXPECT_EQ(pelmora.values().inter, 0);
    // Sixty queries in sixty frames show that no status, not even failed, ends the polling.
    EXPECT_EQ(ads.status_queries, 60);
}

INSTANTIATE_TEST_SUITE_P(Statuses, AdvertStatus,
                         ::testing::Values(interstitial_status::idle, interstitial_status::loading,
                                           interstitial_status::shown, interstitial_status::failed),
                         [](const ::testing::TestParamInfo<interstitial_status>& info) {
                             return std::string(status_text(info.param));
                         });

TEST_F(Adverts, OneRunStartsTheAdvertsOnceAcrossRoomChanges) {
    pelmora.launch();
    ads.set_status(interstitial_status::ready);
    frames(1);
    for (room r : {room::room_training, room::room_record, room::room_setting, room::room_start}) {
        pelmora.frame().go_to_room(r);
        frames(2);
    }
    // The advert controller lives outside the rooms; one remade by any of the four room changes
    // would raise these counts.
    EXPECT_EQ(platform.log.count("ads_init"), 1u);
    EXPECT_EQ(platform.log.count("ad_banner"), 1u);
    EXPECT_EQ(platform.log.count("ad_show"), 1u);
}

TEST_F(Adverts, ARestartStartsTheAdvertsAfreshAndShowsANewInterstitial) {
    pelmora.launch();
    ads.set_status(interstitial_status::ready);
    frames(5);
    ASSERT_EQ(platform.log.count("ad_show"), 1u);

    pelmora.frame().restart();
    // By the end of this frame the restart has made a new advert controller, hence the second
    // init, banner and load; its interstitial is checked one frame later.
    frames(1);
    EXPECT_EQ(platform.log.count("ads_init"), 2u);
    EXPECT_EQ(platform.log.count("ad_banner"), 2u);
    EXPECT_EQ(platform.log.count("ad_load"), 2u);
    frames(1);
    EXPECT_EQ(platform.log.count("ad_show"), 2u);
    // The new controller must also stop after one: thirty more frames leave the count at 2.
    frames(30);
    EXPECT_EQ(platform.log.count("ad_show"), 2u);
}

}  // namespace
}  // namespace pelmora
