#pragma once

// What the user learns of a save file that fails. The store keeps the changes
// in memory and tries again with the next unit that writes, so nothing is lost
// while the app runs; but a user who closes the app meanwhile loses them, so
// the user is told, once for each run of failures, in the app's own words.

#include <functional>
#include <string>
#include <system_error>

#include "frame/services.hpp"

namespace pelmora {

struct save_problem {
    enum class kind {
        read,   // the file is there but could not be read; nothing is written over it
        write,  // the changes could not be put in the file
    };
    kind what = kind::write;
    std::error_code why;
};

// The cause as the user is told it, such as "the disk is full".
std::string save_problem_cause(std::error_code why);
// The whole message: "Your progress could not be saved: the disk is full."
std::string save_problem_message(const save_problem& problem);
// What the user is told when the changes a failed write left in memory
// cannot be saved as the app ends either.
std::string changes_lost_message(const save_problem& problem);

class save_observer {
public:
    virtual ~save_observer() = default;
    virtual void save_failed(const save_problem& problem) = 0;
    // A write went into the file after one or more failures.
    virtual void save_recovered() = 0;
    // A unit repaired the count of training days (see day_count_repair).
    virtual void repaired(const day_count_repair& repair) { (void)repair; }
};

// What the user is told of a repaired count of training days.
std::string day_count_repair_message(const day_count_repair& repair);

// Tells the user through the platform's messages, once until a write has
// succeeded again, and hands every failure to the platform's own report (the
// headless runner's event, the desktop's log).
class save_notice final : public save_observer {
public:
    using report = std::function<void(const save_problem&, const std::string& cause)>;

    explicit save_notice(message_box& messages, report on_failure = {})
        : messages_(messages), report_(std::move(on_failure)) {}

    void save_failed(const save_problem& problem) override;
    void save_recovered() override { told_ = false; }
    // Told once for each repair, with the platform's own report beside it.
    void repaired(const day_count_repair& repair) override;
    void set_repair_report(std::function<void(const day_count_repair&)> on_repair) {
        repair_report_ = std::move(on_repair);
    }

private:
    message_box& messages_;
    report report_;
    std::function<void(const day_count_repair&)> repair_report_;
    bool told_ = false;
};

}  // namespace pelmora
