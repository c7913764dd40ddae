#pragma once

#include <string>
#include <string_view>

#include "frame/services.hpp"

namespace pelmora {

// A number the file keeps, and what a reader takes when the file or the key
// is absent.
struct number_entry {
    std::string_view section;
    std::string_view key;
    double absent;
};

// One access to the save file: opened when made, closed when it goes out of
// scope, so a unit can never stay open past the hook that began it.
class save_unit {
public:
    explicit save_unit(settings_store& store) : store_(store) { store_.begin_unit(); }
    ~save_unit() { store_.end_unit(); }
    save_unit(const save_unit&) = delete;
    save_unit& operator=(const save_unit&) = delete;

    double read_number(std::string_view section, std::string_view key, double default_value) {
        return store_.read_number(section, key, default_value);
    }
    std::string read_text(std::string_view section, std::string_view key,
                          std::string_view default_value) {
        return store_.read_text(section, key, default_value);
    }
    void write_number(std::string_view section, std::string_view key, double value) {
        store_.write_number(section, key, value);
    }
    bool write_text(std::string_view section, std::string_view key, std::string_view value) {
        return store_.write_text(section, key, value);
    }
    // See settings_store::contents_version.
    std::uint64_t contents_version() { return store_.contents_version(); }
    std::optional<std::string> whole_file(std::error_code& error) {
        return store_.whole_file(error);
    }
    std::optional<bool> holds(std::string_view section, std::string_view key) {
        return store_.holds(section, key);
    }
    std::optional<std::vector<std::string>> keys_of(std::string_view section) {
        return store_.keys_of(section);
    }
    void repaired(const day_count_repair& repair) { store_.repaired(repair); }

    double read(const number_entry& entry) {
        return read_number(entry.section, entry.key, entry.absent);
    }
    void write(const number_entry& entry, double value) {
        write_number(entry.section, entry.key, value);
    }

private:
    settings_store& store_;
};

}  // namespace pelmora
