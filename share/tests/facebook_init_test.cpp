/*
 * Runs the share posters frame by frame on a simulated platform and checks them by the events they
 * leave in its log. A typical test sets the login status, presses the share band to make a poster,
 * runs a number of frames and then compares logged polls, login requests, posts and messages. The
 * frame counts are exact: a poster made in frame N polls first in N+1 and then in N+31, N+61 and
 * so on, so changing a delay in the poster shifts most of the expected numbers. The parameterised
 * suites share the same fixture and add a table of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/build_settings.hpp"
#include "frame/controller.hpp"
#include "share/facebook_init.hpp"
#include "sim/no_store.hpp"
#include "sim/sim_services.hpp"

namespace pelmora {
namespace {

using sim::json;

using sim::no_store;

// The simulated network, except that a test can hold back the posts' outcome.
class slow_social : public sim::sim_social {
public:
    using sim::sim_social::sim_social;
    post_outcome post_result(int request_id) override {
        // While answered is false even a request whose result the base class already holds reads
        // as pending. Setting it to true uncovers that result, so a test can choose the poll at
        // which the poster learns it.
        return answered ? sim::sim_social::post_result(request_id) : post_outcome::pending;
    }
    bool answered = true;
};

// Stands for a screen with a share band: a press left of the centre makes a
// Facebook_Init, right of it a Facebook_Init_record; a press below y = 800 is
// Continue and ends both kinds, as the screens' Continue bands do.
struct share_screen : controller {
    static constexpr std::string_view kind_name = "share_screen";
    void on_press(double x, double y) override {
        // The height is checked first, so a press at y = 850 ends posters whatever its x, and one
        // at y = 750 makes a poster.
        if (y > 800) {
            destroy_all<Facebook_Init>();
            destroy_all<Facebook_Init_record>();
        } else if (x < 320) {
            create<Facebook_Init>();
        } else {
            create<Facebook_Init_record>();
        }
    }
};

constexpr double level_poster_x = 100;
constexpr double record_poster_x = 500;

class SharePoster : public ::testing::Test {
protected:
    // The frame is wired to the slow_social rather than to a network that answers at once, and
    // that network writes to the same log as the other services, so one log holds the whole course
    // of a test.
    SharePoster()
        : platform(store),
          social(platform.log),
          wired{platform.sound,  platform.clock,         platform.dialog, platform.messages,
                platform.links,  platform.power,         platform.notifications,
                platform.random, platform.system,        social,
                platform.ads,    store,                  platform.files},
          frame(values, wired) {
        // Without a frame source the log stamps every event with frame 0, and the tests that
        // compare an event's frame with the press frame could not work.
        platform.log.set_frame_source([this] { return frame.event_frame(); });
        // The opener has to be in place before the room is entered, since it is what puts the
        // share_screen there to take the presses.
        frame.set_room_opener(room::room_record,
                              [](screen_frame& f) { f.create<share_screen>(); });
        frame.launch();
        frame.go_to_room(room::room_record);
        frame.run_frame();
        // Drops what the start-up logged, so that counts begin at zero. Frame numbers do not
        // restart, which is why the tests reckon from the frame that share() returns.
        platform.log.clear();
    }

    // Presses the share band in the next frame; returns that frame.
    long share(double x = level_poster_x) {
        // The press is handled in the frame run here, so the poster is created in the returned
        // frame and has not polled yet.
        frame.queue_press(x, 750);
        frame.run_frame();
        return frame.frames_run();
    }
    void continue_press() {
        frame.queue_press(320, 850);
        frame.run_frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame.run_frame();
    }

    template <class Kind>
    Kind* live_poster() {
        // The cast relies on the kind name having matched. With several posters of one kind the
        // first in the frame's list is returned, and with none the result is null.
        for (controller* c : frame.live_controllers())
            if (c->kind() == Kind::kind_name) return static_cast<Kind*>(c);
        return nullptr;
    }
    std::size_t live_posters() {
        std::size_t n = 0;
        // A post_outcome_notice is not counted, so zero live posters can still mean that an
        // outcome is being waited for.
        for (std::string_view kind : frame.live_kinds())
            if (kind == Facebook_Init::kind_name || kind == Facebook_Init_record::kind_name) ++n;
        return n;
    }
    std::vector<long> status_poll_frames() {
        std::vector<long> at;
        // poll_status writes one debug line at each call and poll_outcome writes none, so the
        // "log" events give exactly the frames of the status polls.
        for (const json& e : platform.log.named("log")) at.push_back(e["frame"].get<long>());
        return at;
    }
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const json& e : platform.log.named("message"))
            texts.push_back(e["text"].get<std::string>());
        return texts;
    }

    // Members are built in this order, and each of platform, social, wired and frame is built from
    // ones above it. Moving one up would hand an unbuilt object to a constructor.
    no_store store;
    sim::sim_platform platform;
    slow_social social;
    services wired;
    globals values;
    screen_frame frame;
};

struct status_case {
    login_status status;
    // Put into the shared global after the poster is made and before its first poll, because
    // creation resets it to 0.
    int asked_before;
    bool posts;
    bool asks_login;
    int asked_after;
    bool polls_again;  // a further status poll 30 frames later
    bool ends;         // the poster is gone after this poll
};

// GoogleTest finds this by its name and the argument's type, and prints a failing case with it
// instead of raw bytes.
void PrintTo(const status_case& c, std::ostream* os) {
    *os << status_text(c.status) << " with AskedForLogin " << c.asked_before;
}

// Test names must be unique and may hold only letters, digits and underscores. Status and flag
// together tell the rows apart, as in IDLE_asked0 and IDLE_asked1.
std::string status_case_name(const ::testing::TestParamInfo<status_case>& info) {
    return std::string(status_text(info.param.status)) + "_asked" +
           std::to_string(info.param.asked_before);
}

class SharePosterStatus : public SharePoster, public ::testing::WithParamInterface<status_case> {};

TEST_P(SharePosterStatus, OnePollActsAsTheStatusAndAskedForLoginSay) {
    const status_case& c = GetParam();
    social.set_status(c.status);
    share();
    // Another poster's earlier login request, as the shared global shows it.
    values.AskedForLogin = c.asked_before;
    // One frame is enough for the first poll, as on_creation sets the timer to 1.
    frames(1);

    EXPECT_EQ(platform.log.count("social_post"), c.posts ? 1u : 0u);
    EXPECT_EQ(platform.log.count("social_login"), c.asks_login ? 1u : 0u);
    EXPECT_EQ(values.AskedForLogin, c.asked_after);
    EXPECT_EQ(live_posters(), c.ends ? 0u : 1u);
    ASSERT_EQ(status_poll_frames().size(), 1u);
    EXPECT_EQ(platform.log.named("log")[0]["text"],
              std::string("facebook status: ") + std::string(status_text(c.status)));

    // With the poster made in frame N and polled in N+1, these 29 frames end at N+30, one short of
    // the next poll. The single frame after them is N+31, where a second status poll must appear
    // if the timer was set again.
    frames(29);
    EXPECT_EQ(status_poll_frames().size(), 1u);
    frames(1);
    EXPECT_EQ(status_poll_frames().size(), c.polls_again ? 2u : 1u);
    EXPECT_EQ(platform.log.count("social_post"), c.posts ? 1u : 0u);
    // Rows that post are left out because in frame N+31 they poll the outcome and show the success
    // message.
    if (!c.posts) {
        EXPECT_TRUE(messages().empty());
    }
}

// Every status comes with the flag at 0 and at 1, and only for denied does the flag change what
// happens: 0 asks for a login, 1 ends the poster. Authorised rows do not poll the status again,
// since the timer then serves the outcome.
INSTANTIATE_TEST_SUITE_P(
    Table, SharePosterStatus,
    ::testing::Values(
        //           status        asked posts  login  after again  ends
        status_case{login_status::authorised, 0, true, false, 0, false, false},
        status_case{login_status::authorised, 1, true, false, 1, false, false},
        status_case{login_status::idle, 0, false, true, 1, true, false},
        status_case{login_status::idle, 1, false, true, 1, true, false},
        status_case{login_status::failed, 0, false, true, 1, true, false},
        status_case{login_status::failed, 1, false, true, 1, true, false},
        status_case{login_status::denied, 0, false, true, 1, true, false},
        status_case{login_status::denied, 1, false, false, 1, false, true},
        status_case{login_status::opening, 0, false, false, 0, true, false},
        status_case{login_status::opening, 1, false, false, 1, true, false}),
    status_case_name);

TEST_F(SharePoster, CreationInitialisesAndResetsAskedForLogin) {
    // Starts from 1 so that the reset to 0 in on_creation can be seen.
    values.AskedForLogin = 1;
    const long made = share();
    ASSERT_EQ(platform.log.count("social_init"), 1u);
    EXPECT_EQ(platform.log.named("social_init")[0]["frame"], made);
    EXPECT_EQ(values.AskedForLogin, 0);
    Facebook_Init* poster = live_poster<Facebook_Init>();
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->permissions(), std::vector<std::string>{"publish_stream"});
}

TEST_F(SharePoster, FirstPollOneFrameAfterCreationThenEveryThirtyFrames) {
    // An opening login makes the poster neither ask, post nor end, so nothing but the timer is at
    // work. The 91 frames hold four polls, the last of them in the final frame.
    social.set_status(login_status::opening);
    const long made = share();
    frames(91);
    EXPECT_EQ(status_poll_frames(),
              (std::vector<long>{made + 1, made + 31, made + 61, made + 91}));
}

TEST_F(SharePoster, LoginAskedWithPublishStreamThenPostsOnceAuthorised) {
    social.set_status(login_status::idle);
    const long made = share();
    frames(1);
    ASSERT_EQ(platform.log.count("social_login"), 1u);
    EXPECT_EQ(platform.log.named("social_login")[0]["permissions"], json::array({"publish_stream"}));

    // The change goes unnoticed until the next poll, so the post goes out at made + 31 and not at
    // once. The login count of 1 shows that the authorised poll asked for nothing more.
    social.set_status(login_status::authorised);
    frames(30);
    ASSERT_EQ(platform.log.count("social_post"), 1u);
    EXPECT_EQ(platform.log.named("social_post")[0]["frame"], made + 31);
    EXPECT_EQ(platform.log.count("social_login"), 1u);
}

TEST_F(SharePoster, DeniedAfterTheAskedLoginEndsSilently) {
    // Denied from the start does not end the poster, because creation has set the flag to 0: the
    // first poll asks for a login and sets it to 1. The second poll, 30 frames later, finds denied
    // with the flag at 1 and destroys the poster.
    social.set_status(login_status::denied);
    share();
    frames(1);
    EXPECT_EQ(values.AskedForLogin, 1);
    frames(30);
    EXPECT_EQ(live_posters(), 0u);
    EXPECT_EQ(platform.log.count("social_login"), 1u);
    EXPECT_EQ(platform.log.count("social_post"), 0u);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(status_poll_frames().size(), 2u);
}

TEST_F(SharePoster, PostsTheRecordMessageAndFieldsOfEachKind) {
    social.set_status(login_status::idle);
    share(level_poster_x);
    // Each share takes a frame, so the record poster runs one frame behind the level poster. It
    // keeps that lag through later polls, which fixes the order of the two posts checked below.
    share(record_poster_x);
    frames(1);
    // The post is built from the globals as they stand when it is sent.
    values.level = 3;
    values.total = 1234;
    values.daysfollowed = 20;
    social.set_status(login_status::authorised);
    frames(30);

    const std::vector<json> posts = platform.log.named("social_post");
    ASSERT_EQ(posts.size(), 2u);
    // Compares the whole object, so a field too many fails as surely as one missing or changed.
    const auto expected = [](std::string message) {
        return json{{"message", std::move(message)},
                    {"picture", build_settings::share_picture_link},
                    {"link", build_settings::share_store_link},
                    {"name", "Pelmora"},
                    {"caption", "Dravenholt"},
                    {"description", "Download our Pelmora Mobile App and Get Pelmora Fast!"}};
    };
    for (const json& post : posts) {
        EXPECT_EQ(post["path"], "me/feed");
        EXPECT_EQ(post["method"], "POST");
    }
    EXPECT_EQ(posts[0]["fields"],
              expected("I have finished level 3. I have done a total of 1234 reps of abs "
                       "workout in 20 training days."));
    EXPECT_EQ(posts[1]["fields"],
              expected("I have done a total of 1234 reps of abs workout in 20 training days."));
}

TEST_F(SharePoster, NumbersAreWrittenWholeAndPlain) {
    social.set_status(login_status::authorised);
    values.level = 8;
    // Large enough to show a thousands separator or an exponent if one were written; the zero days
    // below must still appear as a digit.
    values.total = 100000;
    values.daysfollowed = 0;
    share();
    frames(1);
    ASSERT_EQ(platform.log.count("social_post"), 1u);
    EXPECT_EQ(platform.log.named("social_post")[0]["fields"]["message"],
              "I have finished level 8. I have done a total of 100000 reps of abs workout in 0 "
              "training days.");
}

TEST_F(SharePoster, TwoPostersPostTwiceAndConfirmTwice) {
    social.set_status(login_status::authorised);
    share();
    share();
    // The posters are made in frames N and N+1, and these frames run to N+32. Their posts go out
    // in N+1 and N+2 and their outcomes are told in N+31 and N+32, so with one frame fewer the
    // second message would be missing.
    frames(31);
    EXPECT_EQ(platform.log.count("social_post"), 2u);
    EXPECT_EQ(messages(), (std::vector<std::string>(2, "Your Record Have Been Posted To Facebook!")));
    EXPECT_EQ(live_posters(), 0u);
}

struct outcome_case {
    bool succeeds;
    const char* message;
};

void PrintTo(const outcome_case& c, std::ostream* os) { *os << '"' << c.message << '"'; }

class SharePosterOutcome : public SharePoster,
                           public ::testing::WithParamInterface<outcome_case> {};

TEST_P(SharePosterOutcome, TellsHowThePostEndedThenEnds) {
    social.set_status(login_status::authorised);
    social.set_posts_succeed(GetParam().succeeds);
    const long made = share();
    // Ends at made + 30: the post went out at made + 1 and its outcome is not polled until made +
    // 31.
    frames(30);
    EXPECT_EQ(platform.log.count("social_post"), 1u);
    EXPECT_TRUE(messages().empty()) << "no word before the outcome is polled";
    EXPECT_EQ(live_posters(), 1u);

    frames(1);
    ASSERT_EQ(messages(), std::vector<std::string>{GetParam().message});
    EXPECT_EQ(platform.log.named("message")[0]["frame"], made + 31);
    EXPECT_EQ(live_posters(), 0u);
    // Polls for the outcome are not status polls.
    EXPECT_EQ(status_poll_frames().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    BothOutcomes, SharePosterOutcome,
    ::testing::Values(outcome_case{true, "Your Record Have Been Posted To Facebook!"},
                      outcome_case{false, "Your Record Could Not Be Posted To Facebook."}),
    [](const ::testing::TestParamInfo<outcome_case>& info) {
        return std::string(info.param.succeeds ? "Succeeded" : "Failed");
    });

TEST_F(SharePoster, WaitsForAPendingOutcomeWithoutPostingAgain) {
    social.set_status(login_status::authorised);
    social.answered = false;
    share();
    // One frame sends the post and the other 120 hold four outcome polls, all pending. Each must
    // set the timer again, or the answer given below would never be picked up.
    frames(1 + 30 * 4);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(live_posters(), 1u);

    social.answered = true;
    frames(30);
    EXPECT_EQ(messages(), std::vector<std::string>{"Your Record Have Been Posted To Facebook!"});
    // Once request_id_ is set, on_timer goes to poll_outcome alone, so long waiting can bring
    // neither a second post nor another status poll.
    EXPECT_EQ(platform.log.count("social_post"), 1u);
    EXPECT_EQ(status_poll_frames().size(), 1u);
}

TEST_F(SharePoster, ContinueBeforeThePostPostsNothingAndReleasesTheList) {
    social.set_status(login_status::idle);
    share(level_poster_x);
    share(record_poster_x);
    frames(1);
    Facebook_Init* level_poster = live_poster<Facebook_Init>();
    Facebook_Init_record* record_poster = live_poster<Facebook_Init_record>();
    ASSERT_NE(level_poster, nullptr);
    ASSERT_NE(record_poster, nullptr);

    // What the Continue band does, seen between frames while the posters
    // still exist.
    frame.destroy_all(Facebook_Init::kind_name);
    frame.destroy_all(Facebook_Init_record::kind_name);
    EXPECT_TRUE(level_poster->permissions().empty());
    EXPECT_TRUE(record_poster->permissions().empty());
    EXPECT_FALSE(level_poster->has_posted());

    social.set_status(login_status::authorised);
    // Each poster has polled once by now. The count must stand still through 90 frames, which is
    // three full intervals, although the login is now authorised.
    const std::size_t polls = status_poll_frames().size();
    frames(90);
    EXPECT_EQ(platform.log.count("social_post"), 0u);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(status_poll_frames().size(), polls);
}

TEST_F(SharePoster, ContinuePressEndsEveryPoster) {
    social.set_status(login_status::idle);
    share();
    share();
    share(record_poster_x);
    // The three posters are at different points of their timers when this one press ends them, and
    // none has posted yet, so no notice takes over from any of them.
    continue_press();
    EXPECT_EQ(live_posters(), 0u);
    social.set_status(login_status::authorised);
    frames(60);
    EXPECT_EQ(platform.log.count("social_post"), 0u);
}

struct left_early_case {
    const char* name;
    bool answered_before_continue;  // the outcome is known when Continue ends the poster
    bool succeeds;
    const char* message;
};

void PrintTo(const left_early_case& c, std::ostream* os) { *os << c.name; }

class SharePosterLeftEarly : public SharePoster,
                             public ::testing::WithParamInterface<left_early_case> {};

// Continue is pressed in the frame after the post went out, before the poster
// polled for its outcome.
TEST_P(SharePosterLeftEarly, ASentPostStillTellsItsOutcomeOnce) {
    const left_early_case& c = GetParam();
    social.set_status(login_status::authorised);
    social.set_posts_succeed(c.succeeds);
    social.answered = c.answered_before_continue;
    share();
    // Sends the post. The poster's own outcome poll would come 30 frames later, so the press below
    // ends it with outcome_told_ still false.
    frames(1);
    ASSERT_EQ(platform.log.count("social_post"), 1u);
    // on_destruction now hands the request id to a post_outcome_notice, which polls one frame
    // later and then every 30 frames.
    continue_press();
    EXPECT_EQ(live_posters(), 0u);
    frames(45);
    social.answered = true;
    // The notice polls every 30 frames, so 31 frames after the answer must include a poll,
    // wherever in its interval the answer fell.
    frames(31);
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    // Four more intervals, to show that the notice ended after telling and does not repeat itself.
    frames(120);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(platform.log.count("social_post"), 1u);
    // Nothing is left polling once the outcome is told.
    EXPECT_EQ(frame.live_kinds(), std::vector<std::string_view>{"share_screen"});
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SharePosterLeftEarly,
    ::testing::Values(
        left_early_case{"KnownSucceeded", true, true, "Your Record Have Been Posted To Facebook!"},
        left_early_case{"KnownFailed", true, false, "Your Record Could Not Be Posted To Facebook."},
        left_early_case{"LaterSucceeded", false, true,
                        "Your Record Have Been Posted To Facebook!"}),
    [](const ::testing::TestParamInfo<left_early_case>& info) {
        return std::string(info.param.name);
    });

// Here the poster ends through the room change and not through Continue. The notice it leaves is
// created outside the rooms, so it is still polling when the answer comes.
TEST_F(SharePoster, AnOutcomeToldAfterItsScreenWasLeftIsToldAcrossTheRoomChange) {
    social.set_status(login_status::authorised);
    social.answered = false;
    share();
    frames(1);
    frame.go_to_room(room::room_record);  // the screen's room is left and opened afresh
    frames(1);
    EXPECT_EQ(live_posters(), 0u);
    social.answered = true;
    frames(31);
    EXPECT_EQ(messages(), std::vector<std::string>{"Your Record Have Been Posted To Facebook!"});
}

TEST_F(SharePoster, LogsOnlyTheStatusLines) {
    social.set_status(login_status::idle);
    share();
    // Polls fall in frames N+1 and N+31, both idle. The frames after the login is authorised run
    // to N+92: the third status poll posts in N+61, and the outcome poll in N+91 shows the message
    // without adding a log line.
    frames(31);
    social.set_status(login_status::authorised);
    frames(61);
    ASSERT_EQ(messages().size(), 1u);
    const std::vector<json> lines = platform.log.named("log");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["text"], "facebook status: IDLE");
    EXPECT_EQ(lines[1]["text"], "facebook status: IDLE");
    EXPECT_EQ(lines[2]["text"], "facebook status: AUTHORISED");
}

}  // namespace
}  // namespace pelmora
