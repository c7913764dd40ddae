/*
 * Holds the table of reminder sayings to its form: how many different ones there are, and for each
 * one its length, word count, ending and freedom from line breaks.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "training_day/reminder_sayings.hpp"

namespace pelmora {
namespace {

TEST(ReminderSayings, SixteenDistinctOneLineSentencesOfFourToElevenWords) {
    // Equal sayings collapse in the set, so 16 counts different texts.
    std::set<std::string_view> distinct(reminder_sayings.begin(), reminder_sayings.end());
    EXPECT_EQ(distinct.size(), 16u);
    for (std::string_view saying : reminder_sayings) {
        SCOPED_TRACE(std::string(saying));
        EXPECT_GE(saying.size(), 17u);
        EXPECT_LE(saying.size(), 52u);
        std::istringstream words{std::string(saying)};
        std::size_t count = 0;
        for (std::string word; words >> word;) ++count;
        EXPECT_GE(count, 4u);
        EXPECT_LE(count, 11u);
        // One sentence: its only full stop, exclamation or question mark ends it.
        ASSERT_FALSE(saying.empty());
        EXPECT_NE(std::string_view(".!?").find(saying.back()), std::string_view::npos);
        // The last character is cut off first, so two sentences such as "Go on. Rest." fail on the
        // inner stop.
        EXPECT_EQ(saying.substr(0, saying.size() - 1).find_first_of(".!?"),
                  std::string_view::npos);
        EXPECT_EQ(saying.find_first_of("\r\n"), std::string_view::npos);
        EXPECT_NE(saying.front(), ' ');
    }
}

}  // namespace
}  // namespace pelmora
