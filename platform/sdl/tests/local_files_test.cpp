#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "frame/date_time.hpp"
#include "platform/sdl/local_files.hpp"

namespace pelmora::desktop {
namespace {

class LocalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pelmora_local_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::vector<std::string> lines(const std::filesystem::path& file) {
        std::vector<std::string> out;
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::filesystem::path dir_;
};

TEST_F(LocalFiles, DueRemindersAreTakenOnceAndFutureOnesKept) {
    const double now = date_time_from_calendar({2026, 3, 5, 12, 0, 0});
    reminder_file reminders(dir_);
    EXPECT_TRUE(reminders.take_due(now).empty());  // no file yet
    ASSERT_TRUE(reminders.add({now - 1, "Time to Workout!", "old", "daily_reward"}));
    ASSERT_TRUE(reminders.add({now + 2, "Time to Workout!", "future", "daily_reward"}));
    ASSERT_TRUE(reminders.add({now, "Time to Workout!", "exactly now", "daily_reward"}));

    // As at the next start-up: a fresh reader of the same folder.
    const auto due = reminder_file(dir_).take_due(now);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].body, "old");
    EXPECT_EQ(due[1].body, "exactly now");
    EXPECT_EQ(due[0].title, "Time to Workout!");
    EXPECT_EQ(due[0].data, "daily_reward");

    EXPECT_TRUE(reminders.take_due(now).empty());
    const auto kept = lines(reminders.file());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("future"), std::string::npos);
    EXPECT_NE(kept[0].find(iso_text(now + 2)), std::string::npos);

    const auto later = reminders.take_due(now + 3);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].body, "future");
    EXPECT_TRUE(lines(reminders.file()).empty());
}

TEST_F(LocalFiles, ADamagedReminderLineIsDroppedAndTheRestKept) {
    reminder_file reminders(dir_);
    reminders.add({10, "t", "due", "d"});
    { std::ofstream(reminders.file(), std::ios::app) << "{not json\n\"fire\"\n"; }
    reminders.add({99, "t", "later", "d"});
    const auto due = reminders.take_due(20);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].body, "due");
    ASSERT_EQ(lines(reminders.file()).size(), 1u);
}

TEST_F(LocalFiles, APostIsOneJsonLineOfPathMethodAndFields) {
    outbox_file outbox(dir_);
    ASSERT_TRUE(outbox.append("me/feed", "POST", {{"message", "I have done \"20\" reps"},
                                                  {"name", "Pelmora"}}));
    ASSERT_TRUE(outbox.append("me/feed", "POST", {}));
    const auto written = lines(outbox.file());
    ASSERT_EQ(written.size(), 2u);
    const auto first = nlohmann::ordered_json::parse(written[0]);
    EXPECT_EQ(first, nlohmann::ordered_json::parse(
                         R"({"path":"me/feed","method":"POST","fields":)"
                         R"({"message":"I have done \"20\" reps","name":"Pelmora"}})"));
    EXPECT_TRUE(nlohmann::ordered_json::parse(written[1])["fields"].empty());
    EXPECT_FALSE(outbox_file(dir_ / "missing" / "folder").append("me/feed", "POST", {}));
}

}  // namespace
}  // namespace pelmora::desktop
