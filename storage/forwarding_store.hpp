/*
 * Passes each call to one inner store and returns its answer unchanged, holding no values or unit
 * count of its own, so overriding one method leaves the others forwarding as before.
 */
#pragma once

// A settings store that hands every access to another: the base of a store
// that watches the accesses of another and acts on some, overriding those.

#include "frame/services.hpp"

namespace pelmora {

class forwarding_store : public settings_store {
public:
    explicit forwarding_store(settings_store& inner) : inner_(inner) {}

    // Nesting is counted by the inner store, so an override must pass on each begin and end once:
    // an ini_file_store left one end short stays above depth 0 and its units stop saving.
    void begin_unit() override { inner_.begin_unit(); }
    void end_unit() override { inner_.end_unit(); }
    double read_number(std::string_view section, std::string_view key,
                       double default_value) override {
        return inner_.read_number(section, key, default_value);
    }
    std::string read_text(std::string_view section, std::string_view key,
                          std::string_view default_value) override {
        return inner_.read_text(section, key, default_value);
    }
    void write_number(std::string_view section, std::string_view key, double value) override {
        inner_.write_number(section, key, value);
    }
    // False means nothing was stored, as when ini_file_store is given a value holding a line
    // break.
    bool write_text(std::string_view section, std::string_view key,
                    std::string_view value) override {
        return inner_.write_text(section, key, value);
    }
    void delete_file() override { inner_.delete_file(); }
    std::uint64_t contents_version() override { return inner_.contents_version(); }
    // With ini_file_store these are the bytes on disk, without an open unit's writes.
    std::optional<std::string> whole_file(std::error_code& error) override {
        return inner_.whole_file(error);
    }
    std::optional<bool> holds(std::string_view section, std::string_view key) override {
        return inner_.holds(section, key);
    }
    std::optional<std::vector<std::string>> keys_of(std::string_view section) override {
        return inner_.keys_of(section);
    }
    void repaired(const day_count_repair& repair) override { inner_.repaired(repair); }

private:
    // Borrowed, so the inner store must outlive this object.
    settings_store& inner_;
};

}  // namespace pelmora
