#pragma once

// The desktop's stand-ins for a phone's notification centre and social
// network: files of their own in the data folder, one JSON object a line.
//
// Implements: scheduled reminders kept in reminders.jsonl until they are due
//   (then handed out once and removed); posts appended to outbox.jsonl.
// Lacks: sending the posts anywhere; repeating reminders.

#include <filesystem>
#include <string>
#include <vector>

#include "frame/services.hpp"

namespace pelmora::desktop {

struct reminder_entry {
    double fire_time = 0;  // a date-time number
    std::string title, body, data;
};

class reminder_file {
public:
    explicit reminder_file(std::filesystem::path data_dir)
        : file_(std::move(data_dir) / "reminders.jsonl") {}

    // False when the file could not be written.
    bool add(const reminder_entry& entry) const;
    // The reminders due at now, oldest first, removed from the file. A line
    // that cannot be read is dropped with them.
    std::vector<reminder_entry> take_due(double now) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

class outbox_file {
public:
    explicit outbox_file(std::filesystem::path data_dir)
        : file_(std::move(data_dir) / "outbox.jsonl") {}

    // True once the line is written and flushed.
    bool append(std::string_view path, std::string_view method, const post_fields& fields) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace pelmora::desktop
