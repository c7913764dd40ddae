#include "platform/sdl/local_files.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "frame/date_time.hpp"

namespace pelmora::desktop {

namespace {
using json = nlohmann::ordered_json;

bool append_line(const std::filesystem::path& file, const json& line) {
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (!out) return false;
    out << line.dump() << '\n';
    out.flush();
    return static_cast<bool>(out);
}
}  // namespace

bool reminder_file::add(const reminder_entry& entry) const {
    return append_line(file_, json{{"fire", entry.fire_time},
                                   {"fire_local", iso_text(entry.fire_time)},
                                   {"title", entry.title},
                                   {"body", entry.body},
                                   {"data", entry.data}});
}

std::vector<reminder_entry> reminder_file::take_due(double now) const {
    std::vector<reminder_entry> due;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return due;
    std::vector<std::string> kept;
    bool changed = false;
    for (std::string line; std::getline(in, line);) {
        const json parsed = json::parse(line, nullptr, false);
        const bool usable = parsed.is_object() && parsed.contains("fire") &&
                            parsed["fire"].is_number();
        if (!usable) {
            changed = true;
            continue;
        }
        if (parsed["fire"].get<double>() > now) {
            kept.push_back(line);
            continue;
        }
        changed = true;
        due.push_back({parsed["fire"].get<double>(), parsed.value("title", std::string()),
                       parsed.value("body", std::string()), parsed.value("data", std::string())});
    }
    in.close();
    if (!changed) return due;

    // The rest goes into a new file that then replaces the old one, so a
    // crash halfway keeps every reminder.
    std::filesystem::path fresh = file_;
    fresh += ".new";
    {
        std::ofstream out(fresh, std::ios::trunc | std::ios::binary);
        for (const std::string& line : kept) out << line << '\n';
        out.flush();
        if (!out) return {};  // not removed: shown again next time rather than lost
    }
    std::error_code failed;
    std::filesystem::rename(fresh, file_, failed);
    if (failed) return {};
    return due;
}

bool outbox_file::append(std::string_view path, std::string_view method,
                         const post_fields& fields) const {
    json object = json::object();
    for (const auto& [name, value] : fields) object[name] = value;
    return append_line(file_, json{{"path", path}, {"method", method}, {"fields", object}});
}

}  // namespace pelmora::desktop
