#pragma once

// The app on the simulated platform over a save file of a given history,
// shown on a record page, with its store's reads counted.

#include <algorithm>
#include <string>

#include "bench/bench_support.hpp"
#include "frame/date_time.hpp"
#include "headless/headless_session.hpp"
#include "storage/forwarding_store.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::bench {

enum class store_kind { cached, reparsing };

// Passes every access on, counting the reads, so a benchmark can show that
// a frame did the reads it should.
class counting_store final : public forwarding_store {
public:
    using forwarding_store::forwarding_store;
    void begin_unit() override {
        ++units;
        forwarding_store::begin_unit();
    }
    double read_number(std::string_view section, std::string_view key,
                       double default_value) override {
        ++reads;
        return forwarding_store::read_number(section, key, default_value);
    }
    std::string read_text(std::string_view section, std::string_view key,
                          std::string_view default_value) override {
        ++reads;
        return forwarding_store::read_text(section, key, default_value);
    }

    std::int64_t units = 0;
    std::int64_t reads = 0;
};

// The app on the simulated platform over a save file with `days` days of
// history, shown on record page `page`.
class record_app {
public:
    record_app(const std::string& name, std::int64_t days, store_kind kind)
        : folder_(scratch_folder(name)),
          files_(prepare(folder_, days, kind)),
          store_(folder_, std::unique_ptr<file_layer>(files_)),
          counted_(store_),
          session_(counted_, settings()) {
        session_.launch();
    }

    // False when the page could not be reached.
    bool show_page(int page) {
        session_.app().frame().go_to_room(room::room_record);
        session_.run_frames(1);
        if (page == 2) {
            // A page acts on presses from its 15th frame; Next is below the rows.
            session_.run_frames(15);
            session_.app().press(320, 650);
            session_.run_frames(1);
        }
        const std::string wanted = page == 1 ? "record_control" : "record_control2";
        const auto kinds = session_.app().frame().live_kinds();
        return std::find(kinds.begin(), kinds.end(), wanted) != kinds.end();
    }

    void frame() { session_.run_frames(1); }
    const draw_list& last_frame() { return session_.last_frame(); }

    const std::filesystem::path& folder() const { return folder_; }
    std::int64_t reads() const { return counted_.reads; }
    std::int64_t parses() const { return files_->reads; }

private:
    static counting_files* prepare(const std::filesystem::path& folder, std::int64_t days, store_kind kind) {
        write_history(folder, days);
        return new counting_files(kind == store_kind::reparsing);
    }
    static sim::session_settings settings() {
        sim::session_settings s;
        s.now = date_time_from_calendar({2024, 3, 1, 19, 0, 0});
        s.seed = 1;
        return s;
    }

    std::filesystem::path folder_;
    counting_files* files_;  // owned by store_
    ini_file_store store_;
    counting_store counted_;
    sim::headless_session session_;
};

}  // namespace pelmora::bench
