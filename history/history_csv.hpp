#pragma once

// The history as a CSV file (RFC 4180): a header line "day,date,reps", then
// one row per history entry in order: its index, its date in ISO 8601
// ("2026-12-23", empty when the stored text is not a date) and its
// repetitions as stored when they are a number (empty when not). Lines end
// in CR LF; a field holding a comma, a quote or a line break is quoted, its
// quotes doubled. No cell starts with =, +, -, @, a tab or a carriage
// return, which a spreadsheet would run as a formula: a number written with
// a sign ("-5") is written after an apostrophe ("'-5"). That quoting and
// guard are the whole of what a CSV writer would add here, so
// history_csv.cpp writes them rather than taking a library for it.

#include <string>
#include <vector>

#include "history/history_summary.hpp"

namespace pelmora {

std::string history_csv(const std::vector<history_entry>& entries);

}  // namespace pelmora
