#pragma once

#include <string>
#include <string_view>

#include "frame/services.hpp"

namespace pelmora::sim {

// A settings file that holds nothing: every read gives its default. For tests
// of the parts of the app that never open the save file.
class no_store : public settings_store {
public:
    void begin_unit() override {}
    void end_unit() override {}
    double read_number(std::string_view, std::string_view, double d) override { return d; }
    std::string read_text(std::string_view, std::string_view, std::string_view d) override {
        return std::string(d);
    }
    void write_number(std::string_view, std::string_view, double) override {}
    bool write_text(std::string_view, std::string_view, std::string_view) override {
        return true;
    }
    void delete_file() override {}
};

}  // namespace pelmora::sim
