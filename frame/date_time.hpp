#pragma once

#include <cstdint>
#include <string>

namespace pelmora {

// A date-time number counts days since 1899-12-30 00:00 local time, with the
// time of day as the fraction, so adding one day adds 1 and keeps the hour.
struct calendar_time {
    int year = 1899;
    int month = 12;  // 1 ... 12
    int day = 30;    // 1 ... 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The date-time number of 1970-01-01 00:00: the days from 1899-12-30 to the
// epoch that a browser's and a system's clocks count from.
inline constexpr std::int64_t unix_epoch_date_time = 25569;

// The years the calendar conversions accept; a date-time number outside them
// (a hand-edited save file) is clamped to the nearest end.
inline constexpr int first_calendar_year = 1;
inline constexpr int last_calendar_year = 9999;

double date_time_from_calendar(const calendar_time& time);

// The second a moment falls in, never the next one (23:59:59.6 is still
// that day); NaN reads as day 0.
calendar_time calendar_from_date_time(double date_time);

// "day/month/year" in decimal without leading zeros, as the history stores it.
std::string date_text(double date_time);

// "YYYY-MM-DDTHH:MM:SS".
std::string iso_text(double date_time);

// Parses exactly "YYYY-MM-DDTHH:MM:SS", every field its full count of digits,
// from year 0001; false for anything else or a date the calendar lacks.
bool parse_iso_text(const std::string& text, double& date_time);

}  // namespace pelmora
