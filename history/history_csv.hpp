#pragma once

// The history as a CSV file (RFC 4180): a header line "day,date,reps", then
// one row per history entry in order: its index, its date in ISO 8601
// ("2026-12-23", empty when the stored text is not a date) and its
// repetitions as stored. Lines end in CR LF; a field holding a comma, a
// quote or a line break is quoted, its quotes doubled. That quoting is the
// whole of what a CSV writer would add here, so history_csv.cpp writes it
// rather than taking a library for it.

#include <string>
#include <vector>

#include "history/history_summary.hpp"

namespace pelmora {

std::string history_csv(const std::vector<history_entry>& entries);

}  // namespace pelmora
