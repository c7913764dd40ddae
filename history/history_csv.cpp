#include "history/history_csv.hpp"

#include <string_view>

namespace pelmora {
namespace {

void append_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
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
        append_field(out, e.reps);
        out += "\r\n";
    }
    return out;
}

}  // namespace pelmora
