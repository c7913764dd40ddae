// A long seeded run of the whole app on the simulated platform: random presses
// (mostly on the bands of the screen that is live), answers and cancels, login,
// post and advert statuses, clock jumps and restarts. After every frame one
// screen is live, and the save file is one the app could have written: a valid
// position or none, a history of exactly Day entries keyed 0 ... Day-1, and a
// Total that is the sum of the sets the run finished since the last reset.
//
// PELMORA_SEED replays a run; PELMORA_FRAMES sets its length.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_app.hpp"

namespace pelmora::reliability {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with the macro tested above, Clang through __has_feature. The
// Clang test is nested because a preprocessor without __has_feature could not parse the call, even
// behind a defined check in the same condition. Sanitised builds run 700000 frames, others 300000.
constexpr long default_frames = 700000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long default_frames = 700000;
#else
constexpr long default_frames = 300000;
#endif
#else
constexpr long default_frames = 300000;
#endif

// Reads a decimal number; an unset or empty variable gives the fallback. Text that is no number
// gives 0, so PELMORA_FRAMES=abc runs no frame at all and the run then fails its last expectation.
unsigned long long from_env(const char* name, unsigned long long fallback) {
    const char* given = std::getenv(name);
    return given && *given ? std::strtoull(given, nullptr, 10) : fallback;
}

struct band {
    double x0, x1, y0, y1;
};

// For bands that are not limited in x: aims from one unit left of 0 to one unit right of 640.
constexpr double any_x0 = -1;
constexpr double any_x1 = 641;

// The bands of each screen, for aiming presses; a kind not listed gets presses
// anywhere in the button area.
const std::map<std::string, std::vector<band>>& bands_by_screen() {
    // An aiming aid, not an expectation: a box that is off only wastes presses. The boxes of a
    // screen are picked with equal chance, whatever their size. Each choice row of setting_control
    // is one box that spans the gaps between its buttons, so presses there land on buttons and
    // gaps alike.
    static const std::map<std::string, std::vector<band>> bands = {
        {"start_control",
         {{any_x0, any_x1, 600, 675}, {any_x0, any_x1, 675, 745}, {any_x0, any_x1, 745, 815},
          {430, any_x1, 815, 900}, {any_x0, 230, 815, 900}, {235, 405, 815, 900}}},
        {"training_control", {{any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"training_control_2", {{any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"training_control_3", {{any_x0, any_x1, 800, 900}}},
        {"tutorial_control_1", {{any_x0, any_x1, 800, 900}}},
        {"tutorial_control_2", {{any_x0, any_x1, 800, 900}}},
        {"tutorial_control_3", {{any_x0, any_x1, 800, 900}}},
        {"training_control_4",
         {{any_x0, any_x1, 600, 700}, {any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"training_control_5", {{any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"training_control_6",
         {{any_x0, any_x1, 600, 700}, {any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"training_control_7",
         {{any_x0, any_x1, 600, 700}, {any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"record_control", {{any_x0, any_x1, 600, 699}, {any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"record_control2", {{any_x0, any_x1, 645, 699}, {any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"record_control3", {{any_x0, any_x1, 645, 699}, {any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"record_control4", {{any_x0, 370, 645, 675}, {any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
        {"setting_control",
         {{any_x0, any_x1, 800, 900}, {60, 580, 400, 460}, {60, 586, 570, 630}, {any_x0, any_x1, 700, 800}}},
        {"reset_control", {{any_x0, any_x1, 700, 800}, {any_x0, any_x1, 800, 900}}},
    };
    return bands;
}

// Hundreds 1 ... 8, tens and units 1 ... 3 each. 732 passes; 999 fails on its hundreds, 114 on its
// units, and 112.5 on the whole-number test, which has to come before the cast drops the fraction.
bool is_valid_code(double code) {
    if (code != std::trunc(code)) return false;
    const int c = static_cast<int>(code);
    return c / 100 >= 1 && c / 100 <= 8 && c / 10 % 10 >= 1 && c / 10 % 10 <= 3 && c % 10 >= 1 &&
           c % 10 <= 3 && c < 1000;
}

// The save file's sections as written by the app, read again only when the
// file changed on disk.
class file_view {
public:
    explicit file_view(std::filesystem::path file) : file_(std::move(file)) {}

    bool exists() {
        refresh();
        return exists_;
    }
    // An absent section reads as an empty one. The reference holds until a call finds the file
    // changed, because refresh() then clears sections_; the test keeps three at once, which works
    // as no frame runs between those calls.
    const std::map<std::string, std::string>& section(const std::string& name) {
        refresh();
        static const std::map<std::string, std::string> none;
        const auto found = sections_.find(name);
        return found == sections_.end() ? none : found->second;
    }

private:
    void refresh() {
        struct ::stat info {};
        const bool now_exists = ::stat(file_.c_str(), &info) == 0;
        // Size, inode and modification time down to the nanosecond: a rewrite of equal length,
        // such as Progress going from 111 to 211, still shows in the time. A missing file has the
        // empty stamp.
        const std::string stamp = now_exists ? std::to_string(info.st_size) + ":" +
                                                   std::to_string(info.st_mtim.tv_nsec) + ":" +
                                                   std::to_string(info.st_mtim.tv_sec) + ":" +
                                                   std::to_string(info.st_ino)
                                             : "";
        if (now_exists == exists_ && stamp == stamp_) return;
        exists_ = now_exists;
        stamp_ = stamp;
        sections_.clear();
        if (!exists_) return;
        std::ifstream in(file_, std::ios::binary);
        std::string line;
        std::string current;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            if (line.front() == '[') {
                current = line.substr(1, line.find(']') - 1);
                continue;
            }
            // Splits at the first equals sign and trims nothing: "Day=4" gives "Day" and "4",
            // while "Day = 4" would be filed under "Day" with a trailing blank.
            const auto equals = line.find('=');
            if (equals == std::string::npos) continue;
            auto& keys = sections_[current];
            // For a repeated key emplace keeps the first value and returns false, which is how a
            // duplicate is noticed.
            if (!keys.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
                duplicate_ = true;
        }
    }

    std::filesystem::path file_;
    bool exists_ = false;
    // Matches no stamp that refresh() builds, so the first call gets past the comparison even when
    // there is no file.
    std::string stamp_ = "none";
    std::map<std::string, std::map<std::string, std::string>> sections_;

public:
    // Not lowered by refresh(): once a duplicate is seen, each later frame counts as wrong too,
    // until the fifth ends the run.
    bool duplicate_ = false;
};

// Returns the last kind that is not skipped and leaves the number of such kinds in screens; with
// none live the name is empty. With several live the name is just one of them, so the count is
// what shows the fault.
std::string live_screen(sim::test_app& app, int& screens) {
    std::string screen;
    screens = 0;
    for (const std::string& kind : app.live_kinds()) {
        // Beside the screen: the adverts, the posters and what tells a post's outcome.
        if (kind == "ad_control" || kind == "Facebook_Init" || kind == "Facebook_Init_record" ||
            kind == "post_outcome_notice")
            continue;
        ++screens;
        screen = kind;
    }
    return screen;
}

TEST(RandomRun, EveryFrameLeavesOneScreenAndAFileTheAppCouldHaveWritten) {
    const unsigned long long seed = from_env("PELMORA_SEED", std::random_device{}());
    const long frames = static_cast<long>(from_env("PELMORA_FRAMES", default_frames));
    std::cout << "random run: seed " << seed << " (replay with PELMORA_SEED=" << seed << "), "
              << frames << " frames\n";
    RecordProperty("seed", std::to_string(seed));

    // One generator feeds all the choices below, so the number and order of draws are part of what
    // a seed means: a chance() added to the loop changes the rest of the run. The standard leaves
    // the distributions' algorithms open, so another standard library may replay a seed
    // differently.
    std::mt19937_64 random(seed);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto between = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    // Needs n of at least 1; with 0, n - 1 would wrap to the largest size_t.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

    sim::test_app app({.seed = seed});
    file_view file(app.data_dir() / "savedata.ini");
    const std::vector<login_status> statuses = {login_status::authorised, login_status::idle,
                                                login_status::failed, login_status::denied,
                                                login_status::opening};
    const std::vector<interstitial_status> ad_statuses = {
        interstitial_status::idle, interstitial_status::loading, interstitial_status::failed,
        interstitial_status::shown};

    // The test's own books, kept from the screens it sees and compared with the file after each
    // frame.
    double expected_total = 0;
    long expected_days = 0;
    long sets_finished = 0;
    long days_finished = 0;
    long resets = 0;
    long restarts = 0;
    long presses = 0;
    long failures = 0;
    int screens = 0;

    // Five bad frames end the run, since a sum that has gone wrong tends to be reported again on
    // each frame that follows.
    for (long frame = 0; frame < frames && failures < 5; ++frame) {
        const std::string before = live_screen(app, screens);
        // Taken before the frame runs, because the frame that finishes a set may also change the
        // value on display.
        const double repetitions = app.values().display;
        // Only this frame's events are looked at; the log would otherwise grow
        // for the whole run.
        app.log().clear();

        auto& platform = app.platform();
        if (platform.dialog.question_open() && chance(0.05)) {
            // The cast truncates, so zero and negative answers occur beside positive ones up to
            // 119.
            if (chance(0.7)) platform.dialog.answer(static_cast<int>(between(-5, 120)));
            else platform.dialog.cancel();
        }
        if (chance(0.002)) platform.social.set_status(statuses[pick(statuses.size())]);
        if (chance(0.002)) platform.social.set_posts_succeed(chance(0.5));
        if (chance(0.002)) platform.ads.set_status(ad_statuses[pick(ad_statuses.size())]);
        // The clock goes back as readily as forward.
        if (chance(0.0005)) platform.clock.set(platform.clock.now() + between(-400, 400));
        // A restart comes alone: a Done in the same frame would finish a set
        // whose screen the restart then hides from the count.
        const bool restart = chance(0.001);
        if (restart) app.session().app().frame().restart();

        if (!restart && chance(0.12)) {
            ++presses;
            const auto& bands = bands_by_screen();
            const auto found = bands.find(before);
            // Kept for unlisted screens and for one press in five on the listed ones; the range
            // also covers places beside and below the buttons.
            double x = between(-20, 660);
            double y = between(0, 1000);
            if (found != bands.end() && chance(0.8)) {
                const band& b = found->second[pick(found->second.size())];
                x = between(b.x0, b.x1);
                y = between(b.y0, b.y1);
                // A continuous draw would hardly ever land exactly on a bound, where neither of
                // two adjoining open bands answers, so some aimed presses are moved there.
                if (chance(0.05)) y = chance(0.5) ? b.y0 : b.y1;  // exactly on a bound
            }
            app.press(x, y);
        } else {
            app.frames(1);
        }

        const std::string after = live_screen(app, screens);
        // Read from the log rather than from restart above, because the app also restarts itself,
        // as from the reset confirmation. The log was cleared before anything acted, so an entry
        // belongs to this frame.
        const bool restarted = app.log().count("restart") > 0;
        // PELMORA_TRACE, set to anything, prints each change of screen with its frame number.
        if (std::getenv("PELMORA_TRACE") && before != after) std::cout << frame << ": " << before << " -> " << after << "\n";
        restarts += restarted;
        // A set counts when its screen gives way to one of these two; a restart or another way out
        // adds nothing. Going straight to training_control_4 finishes a set and a day in the same
        // frame, so the next test is no else.
        if (before == "training_control_2" &&
            (after == "training_control_3" || after == "training_control_4")) {
            expected_total += repetitions;
            ++sets_finished;
        }
        // Counts the entry only, so a screen that stays live for many frames adds one day.
        if (before != "training_control_4" && after == "training_control_4") {
            ++expected_days;
            ++days_finished;
        }
        // Both buttons of the confirmation restart the app; the absent file is what tells a reset
        // from Main Menu, which keeps the history and the sums.
        if (before == "reset_control" && restarted && !file.exists()) {
            expected_total = 0;
            expected_days = 0;
            ++resets;
        }

        std::ostringstream wrong;
        if (screens != 1) wrong << screens << " screens live; ";
        const auto& save1 = file.section("save1");
        // Keeps an absent key apart from a stored 0: Progress may be missing but not 0, while Day
        // and Total count as 0 when missing.
        const auto value = [&](const char* key) -> std::optional<double> {
            const auto found = save1.find(key);
            if (found == save1.end()) return std::nullopt;
            return std::strtod(found->second.c_str(), nullptr);
        };
        if (const auto progress = value("Progress"); progress && !is_valid_code(*progress))
            wrong << "Progress " << *progress << "; ";
        const double day = value("Day").value_or(0);
        const auto& dates = file.section("Date");
        const auto& totals = file.section("Dailytotal");
        if (day != expected_days) wrong << "Day " << day << " not " << expected_days << "; ";
        // The sizes and the loop below prove the keys together: for Day 3, keys 0, 1 and 5 have
        // the right count but lack 2, and keys 0 ... 3 lack none but are one too many.
        if (dates.size() != day || totals.size() != day)
            wrong << dates.size() << " dates and " << totals.size() << " day totals for Day " << day << "; ";
        for (long d = 0; d < static_cast<long>(day); ++d)
            if (!dates.count(std::to_string(d)) || !totals.count(std::to_string(d)))
                wrong << "no history under " << d << "; ";
        // Compared exactly, without a tolerance.
        if (value("Total").value_or(0) != expected_total)
            wrong << "Total " << value("Total").value_or(0) << " not " << expected_total << "; ";
        if (file.duplicate_) wrong << "a key written twice; ";
        if (!wrong.str().empty()) {
            ++failures;
            ADD_FAILURE() << "frame " << frame << " (" << before << " -> " << after
                          << "), seed " << seed << ": " << wrong.str() << "\n"
                          << app.save_file_text();
        }
    }
    std::cout << "random run: " << presses << " presses, " << sets_finished << " sets and "
              << days_finished << " training days finished, " << resets << " resets, " << restarts
              << " restarts\n";
    // Without a finished day the history checks would have passed on an empty history. A very
    // short PELMORA_FRAMES can fail here with nothing else wrong.
    EXPECT_GT(days_finished, 0) << "the run never finished a training day";
}

}  // namespace
}  // namespace pelmora::reliability
