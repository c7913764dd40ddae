// The save file as any bytes at all, then the units of a training day on it.
// Whatever the file held, the store must not crash, must give a usable number
// or the default for every number the app reads, must keep every value it
// read when it rewrites the file, and must read back exactly what it wrote.
// The same bytes as a backup: one the restore's check takes must restore
// byte for byte and read as the file did. Every value, and the bytes as one
// text, must read as a number exactly as the C library's strtod reads it.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/save_unit.hpp"
#include "storage/backup.hpp"
#include "storage/ini_file_store.hpp"
#include "tests/support/memory_files.hpp"

namespace {

using namespace pelmora;
using namespace pelmora::reliability;

const char* const absent = "\x01" "absent";

// Bytes as C escapes, so a message shows what the file really holds.
std::string escaped(std::string_view text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        }
    }
    return out;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", escaped(what).c_str());
    std::abort();
}

// The store reads a number as strtod reads the whole text, bit for bit.
void check_number(const std::string& text) {
    std::optional<double> expected;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (!text.empty() && end == text.c_str() + text.size() && std::isfinite(value)) expected = value;
    const std::optional<double> got = parse_number(text);
    if (got.has_value() != expected.has_value() ||
        (got && std::memcmp(&*got, &*expected, sizeof(double)) != 0))
        fail("\"" + text + "\" reads as a number otherwise than strtod reads it");
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The names the file seems to hold, found by a rough reading of its lines; the
// store is asked for each, so a name found wrongly only costs a look-up.
std::vector<std::pair<std::string, std::string>> names_in(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> names;
    std::string section;
    while (!text.empty() && names.size() < 256) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line = trim(line.substr(0, line.size() - 1));
        if (line.empty()) continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos) section = trim(line.substr(1, close - 1));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            names.emplace_back(section, trim(line.substr(0, equals)));
    }
    for (const char* key : {"Progress", "Firsttime", "Total", "Day", "Nextworkout"})
        names.emplace_back("save1", key);
    names.emplace_back("Date", "0");
    names.emplace_back("Dailytotal", "0");
    return names;
}

// Values that the store itself can never write: a line break inside, which
// its own writer refuses.
bool writable(const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; }

std::string file_of(const memory_disk& disk) { return disk.text("data/savedata.ini"); }

// The reset: nothing of the old file is read back, and the next write leaves
// only itself.
void check_reset(ini_file_store& store, memory_disk& disk, const std::string& history_key) {
    store.delete_file();
    {
        save_unit file(store);
        if (file.read_number("save1", "Total", -1) != -1) fail("Total survived the reset");
        if (file.read_text("Date", history_key, absent) != absent) fail("history survived the reset");
        file.write_number("save1", "Firsttime", 0);
    }
    if (file_of(disk) != "[save1]\nFirsttime=0\n") fail("the file after a reset holds " + file_of(disk));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    memory_disk disk;
    disk.put("data/savedata.ini", input);
    ini_file_store store("data", std::make_unique<memory_files>(disk));

    const auto names = names_in(input);
    std::vector<std::string> before;
    before.reserve(names.size());
    double total = 0;
    double days = 0;
    {
        save_unit file(store);
        for (const auto& [section, key] : names) before.push_back(file.read_text(section, key, absent));
        for (const char* key : {"Progress", "Firsttime", "Total", "Day", "Nextworkout"}) {
            const double value = file.read_number("save1", key, -7);
            if (!std::isfinite(value)) fail(std::string(key) + " read as a number that is not finite");
        }
        total = file.read_number("save1", "Total", 0);
        days = file.read_number("save1", "Day", 0);
    }
    if (file_of(disk) != input) fail("reading changed the file");
    for (const std::string& value : before)
        if (value != absent) check_number(value);
    if (size <= 2048) check_number(input);

    if (!backup_problem(input)) {
        memory_disk other;
        other.put("data/savedata.ini", "[save1]\nDay=1\n");
        ini_file_store restored("data", std::make_unique<memory_files>(other));
        const restore_result result = restore_backup(restored, input, "backup.ini");
        if (!result.restored) fail("a backup the check takes was not restored: " + result.message);
        if (file_of(other) != input) fail("the restored file is not the backup byte for byte");
        if (other.text("data/savedata.ini.before-restore-1") != "[save1]\nDay=1\n")
            fail("the replaced file was not kept");
        save_unit file(restored);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (file.read_text(names[i].first, names[i].second, absent) != before[i])
                fail("[" + names[i].first + "] " + names[i].second + " reads otherwise after a restore");
    }

    // A finished set, the day completion and a rating, as the app runs them.
    const std::string history_key = format_number(days);
    const std::string date = size > 3 ? std::string(input, size - 3) : std::string("5/3/2026");
    const bool date_stored = writable(date);
    {
        save_unit file(store);
        const double read = file.read_number("save1", "Total", 0);
        if (read != total) fail("Total changed between units");
        file.write_number("save1", "Total", read + 12);
    }
    {
        save_unit file(store);
        file.write_number("save1", "Day", days + 1);
        file.write_number("save1", "Nextworkout", 46086.89583333334);
        if (file.write_text("Date", history_key, date) != date_stored)
            fail("a text with a line break was stored, or one without was refused");
        file.write_number("Dailytotal", history_key, 27);
    }
    {
        save_unit file(store);
        file.write_number("save1", "Progress", 213);
    }
    const std::string written = file_of(disk);
    // A relaunch reads the rewritten file: what was written, and every other
    // value as it was read at the start.
    memory_disk copy;
    copy.put("data/savedata.ini", written);
    ini_file_store fresh("data", std::make_unique<memory_files>(copy));
    {
        save_unit file(fresh);
        if (file.read_number("save1", "Total", -1) != total + 12) fail("Total did not read back");
        if (file.read_number("save1", "Day", -1) != days + 1) fail("Day did not read back");
        if (file.read_number("save1", "Nextworkout", -1) != 46086.89583333334)
            fail("Nextworkout did not read back");
        if (file.read_number("save1", "Progress", -1) != 213) fail("Progress did not read back");
        if (file.read_number("Dailytotal", history_key, -1) != 27) fail("Dailytotal did not read back");
        if (date_stored && file.read_text("Date", history_key, absent) != date)
            fail("Date did not read back");
        const std::vector<std::pair<std::string, std::string>> written_names = {
            {"save1", "Total"}, {"save1", "Day"}, {"save1", "Nextworkout"},
            {"save1", "Progress"}, {"Date", history_key}, {"Dailytotal", history_key}};
        for (std::size_t i = 0; i < names.size(); ++i) {
            bool overwritten = false;
            for (const auto& name : written_names) overwritten = overwritten || name == names[i];
            if (overwritten || !writable(before[i])) continue;
            const std::string now = file.read_text(names[i].first, names[i].second, absent);
            if (now != before[i])
                fail("[" + names[i].first + "] " + names[i].second + " was '" + before[i] +
                     "' and reads '" + now + "' after the rewrite");
        }
    }
    // The rewritten file is the store's own form: rewriting it changes nothing.
    {
        save_unit file(fresh);
        file.write_number("save1", "Progress", 213);
    }
    if (file_of(copy) != written)
        fail("a second rewrite changed the file from\n" + written + "\nto\n" + file_of(copy));

    check_reset(store, disk, history_key);
    return 0;
}
