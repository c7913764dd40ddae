#include "history/history_csv.hpp"

#include <string_view>

#include "frame/number_text.hpp"

namespace pelmora {
namespace {

// A spreadsheet takes a cell that starts with one of these for a formula
// (tab and carriage return shift what follows); such a cell is written
// after an apostrophe, which spreadsheets read as "text follows" and show
// no more of.
bool could_open_a_formula(std::string_view field) {
    return !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

void append_field(std::string& out, std::string_view field) {
    const bool guarded = could_open_a_formula(field);
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        if (guarded) out += '\'';
        out += field;
        return;
    }
    out += '"';
    if (guarded) out += '\'';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string history_csv(const std::vector<history_entry>& entries) {
    std::string out = "day,date,reps\r\n";
    out.reserve(out.size() + entries.size() * 24);
    for (const history_entry& e : entries) {
        out += std::to_string(e.index);
        out += ',';
        if (const auto day = day_of_date_text(e.date)) out += iso_date(*day);
        out += ',';
        // Repetitions are a number as the file holds it, or nothing.
        if (parse_number(e.reps)) append_field(out, e.reps);
        out += "\r\n";
    }
    return out;
}

}  // namespace pelmora
