/*
 * Converts date-time numbers to calendar fields and text, and back. Both directions go through a
 * whole count of days from 1970-01-01, moved to the 1899-12-30 origin by one constant. The text
 * functions read their number through the clamping conversion, so NaN and far-off values still
 * print as a date. Parsing runs the other way and checks each field before it converts, because
 * the conversion to a number checks nothing itself.
 */
#include "frame/date_time.hpp"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string_view>

namespace pelmora {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after
// Howard Hinnant's public-domain days_from_civil.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, which puts a leap day last in its
    // year: 1 March is day 0 and 1 January day 306.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    // Integer division rounds toward zero, so a negative count is first moved down to land in the
    // era below.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The era's last day, 146096, gives 145999 /
    // 365 = 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// 1899-12-30, the day numbered 0.
constexpr std::int64_t epoch_days_from_unix = -unix_epoch_date_time;

// The month indexes the table, so it must already be 1 to 12.
int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

// 1899-12-31 12:00 gives 1 whole day plus 43200 / 86400, so 1.5.
double date_time_from_calendar(const calendar_time& t) {
    const std::int64_t days = days_from_civil(t.year, static_cast<unsigned>(t.month),
                                              static_cast<unsigned>(t.day)) -
                              epoch_days_from_unix;
    const double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second;
    return static_cast<double>(days) + seconds / 86400.0;
}

calendar_time calendar_from_date_time(double date_time) {
    static const double lowest = date_time_from_calendar({first_calendar_year, 1, 1, 0, 0, 0});
    static const double highest =
        date_time_from_calendar({last_calendar_year, 12, 31, 23, 59, 59});
    // NaN passes both comparisons below and has no defined conversion to an integer, so it is
    // replaced first.
    if (std::isnan(date_time)) date_time = 0;
    if (date_time < lowest) date_time = lowest;
    if (date_time > highest) date_time = highest;

    // A moment belongs to the second it falls in, so 23:59:59.6 is still that
    // day. A number a few steps of its own precision short of a whole second
    // (21:30 plus one day) is that second, not 21:29:59.
    const double seconds = date_time * 86400.0;
    // The slack is eight steps of the double's precision at this size: near day 46000 about 4
    // microseconds.
    const double slack = 8 * (std::nextafter(std::abs(seconds), HUGE_VAL) - std::abs(seconds));
    const auto total_seconds = static_cast<std::int64_t>(std::floor(seconds + slack));
    std::int64_t days = total_seconds / 86400;
    std::int64_t rest = total_seconds % 86400;
    // Before day 0 the remainder is negative. For -0.25 it is -21600, which becomes 64800 of the
    // day before: 1899-12-29 18:00.
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    calendar_time t;
    civil_from_days(days + epoch_days_from_unix, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string date_text(double date_time) {
    const calendar_time t = calendar_from_date_time(date_time);
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/%d", t.day, t.month, t.year);
    return text;
}

std::string iso_text(double date_time) {
    const calendar_time t = calendar_from_date_time(date_time);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// On false, date_time keeps the value it had.
bool parse_iso_text(const std::string& text, double& date_time) {
    // Each field is read digit by digit: a sign, a blank or a short field
    // ("+026", " 26", "2026-3-5") is not a time someone meant to give.
    static constexpr std::string_view form = "DDDD-DD-DDTDD:DD:DD";
    if (text.size() != form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (form[i] == 'D' ? !digit : text[i] != form[i]) return false;
    }
    auto field = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    calendar_time t;
    t.year = field(0, 4);
    t.month = field(5, 2);
    t.day = field(8, 2);
    t.hour = field(11, 2);
    t.minute = field(14, 2);
    t.second = field(17, 2);
    // The month's range is tested before days_in_month uses it. Four digits cannot exceed 9999, so
    // the year needs no upper test.
    if (t.year < first_calendar_year || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > days_in_month(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    date_time = date_time_from_calendar(t);
    return true;
}

}  // namespace pelmora
