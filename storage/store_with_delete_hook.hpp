#pragma once

// A settings store that hands every access to another and, after that store
// has deleted its file, tells whoever asked. Deleting the save file is what a
// reset does, so a platform layer keeps its own part of the app's state (the
// reminders it was asked to schedule) in step with it without the reset
// screen knowing of it.

#include <functional>
#include <utility>

#include "frame/services.hpp"

namespace pelmora {

class store_with_delete_hook final : public settings_store {
public:
    store_with_delete_hook(settings_store& inner, std::function<void()> deleted)
        : inner_(inner), deleted_(std::move(deleted)) {}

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
    bool write_text(std::string_view section, std::string_view key,
                    std::string_view value) override {
        return inner_.write_text(section, key, value);
    }
    void delete_file() override {
        inner_.delete_file();
        if (deleted_) deleted_();
    }
    std::uint64_t contents_version() override { return inner_.contents_version(); }
    std::optional<std::string> whole_file(std::error_code& error) override {
        return inner_.whole_file(error);
    }

private:
    settings_store& inner_;
    std::function<void()> deleted_;
};

}  // namespace pelmora
