#pragma once

// The desktop's stand-ins for a phone's notification centre and social
// network: files of their own in the data folder, one JSON object a line.
//
// Implements: scheduled reminders kept in reminders.jsonl until they are due
//   (then handed out once and removed); posts appended to outbox.jsonl;
//   every append starting on a line of its own.
// Lacks: sending the posts anywhere; repeating reminders.
//
// The files are the user's: a line that is not a reminder as the app writes
// it (hand-edited, damaged, from another program) is never acted on and never
// removed; the file keeps it byte for byte. A link in a file's place is never
// followed (one planted there would have the app write where it points): it
// is refused and left as it is. Nothing here knows SDL, so the fuzz target
// builds it alone.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/services.hpp"
#include "storage/file_layer.hpp"

namespace pelmora::desktop {

struct reminder_entry {
    double fire_time = 0;  // a date-time number
    std::string title, body, data;
};

// The app's own lines are a few hundred bytes; a longer one is not read as a
// reminder, and is kept without ever being held whole in memory.
inline constexpr std::size_t longest_reminder_line = 4096;
// The file holds only reminders not yet shown, two days' worth in use; this
// is a hundred thousand of the app's lines. A larger file is not the app's
// and is not read at all, so no start spends long on it.
inline constexpr std::uintmax_t largest_reminder_file = 16ull << 20;

// The reminder one line holds (its line ending left off), if it is one as
// the app writes it: an object whose "fire" is a finite number and whose
// "title", "body" and "data" are texts.
std::optional<reminder_entry> read_reminder_line(std::string_view line);

// The reminders due at a moment: how many, and the one that fired last,
// which is the only one still worth showing.
struct due_reminders {
    std::size_t count = 0;
    reminder_entry latest;
};

// One pass over the bytes of a reminders file, fed in pieces of any size:
// which lines hold a reminder due at now.
class reminder_sweep {
public:
    explicit reminder_sweep(double now) : now_(now) {}
    // The same, for the reminders `picks` chooses rather than the due ones.
    explicit reminder_sweep(std::function<bool(const reminder_entry&)> picks)
        : picks_(std::move(picks)) {}

    void feed(std::string_view bytes);
    // The last line, when no line ending follows it.
    void finish();

    const due_reminders& due() const { return due_; }
    // The numbers of the lines that hold them, counted from 0, ascending.
    const std::vector<std::size_t>& due_lines() const { return due_lines_; }
    // The earliest fire time of the reminders still to come; infinity if none.
    double next_fire() const { return next_fire_; }

private:
    void end_line();

    double now_ = 0;
    std::function<bool(const reminder_entry&)> picks_;
    std::string line_;
    bool overlong_ = false;  // the line so far is longer than any the app writes
    std::size_t line_number_ = 0;
    due_reminders due_;
    std::vector<std::size_t> due_lines_;
    double next_fire_ = std::numeric_limits<double>::infinity();
};

// Copies bytes fed in pieces of any size to out, but for the lines numbered
// in dropped (ascending), which go with their line endings. Every other byte
// goes through as it was, so a line that is kept is kept byte for byte.
class line_filter {
public:
    line_filter(const std::vector<std::size_t>& dropped, std::ostream& out)
        : dropped_(dropped), out_(out) {}
    void feed(std::string_view bytes);

private:
    const std::vector<std::size_t>& dropped_;
    std::ostream& out_;
    std::size_t line_number_ = 0;
    std::size_t next_dropped_ = 0;  // index into dropped_
};

// The bytes to append to a file that ends with last_byte (nothing for an
// empty file) so that record stands on a line of its own.
std::string appended_line(std::optional<char> last_byte, std::string_view record);

class reminder_file {
public:
    explicit reminder_file(std::filesystem::path data_dir)
        : file_(std::move(data_dir) / "reminders.jsonl") {}
    // The temporary files a rewrite left behind when the app stopped
    // halfway; only the app that holds the data folder calls this.
    void remove_stray_temporaries() const;

    // A reminder with the same data as one still to come takes its place, as
    // a phone's scheduler replaces a notification of the same id. False when
    // the file could not be written.
    bool add(const reminder_entry& entry);
    // Removes every reminder still to come (the app's lines; the others stay).
    // False when the file could not be rewritten.
    bool cancel_all();
    // The reminders due at now, removed from the file; every other line stays.
    // The file is read again only once it has changed or its next reminder
    // has come due, so calling this often costs a look at the file's size.
    due_reminders take_due(double now);
    // The same in two steps, for a run that must show them before they go:
    // the reminders due at now, the file left as it is; then the file
    // without them (and without any that came due since), through the same
    // atomic rewrite. False when it could not be rewritten.
    due_reminders due_at(double now);
    bool forget_due(double now);
    // The earliest fire time of the reminders in the file; nothing when it
    // holds none or cannot be read.
    std::optional<double> next_fire();

    const std::filesystem::path& file() const { return file_; }
    // Why the last take_due, add or cancel_all left the file as it was ("is
    // too large to read", "is a link, which Pelmora leaves alone" and the
    // like); empty when nothing went wrong.
    const std::string& trouble() const { return trouble_; }

private:
    struct stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        bool operator==(const stamp&) const = default;
    };
    std::optional<stamp> stamp_now() const;
    void forget() { swept_.reset(); }
    // Writes the file again without the reminders `picks` chooses, with
    // `added` after the rest when given; nothing is written when none is
    // chosen. False, with the file as it was, when it could not be.
    bool rewrite_without(std::function<bool(const reminder_entry&)> picks,
                         const std::optional<reminder_entry>& added, bool& rewritten);

    std::filesystem::path file_;
    // A link in the file's place is refused, never followed.
    std::unique_ptr<file_layer> files_ = make_posix_file_layer(link_rule::refused);
    // The file as it was after the last sweep, and its next reminder's time.
    std::optional<stamp> swept_;
    double next_fire_ = 0;
    std::string trouble_;
};

class outbox_file {
public:
    explicit outbox_file(std::filesystem::path data_dir)
        : file_(std::move(data_dir) / "outbox.jsonl") {}

    // True once the line is written and flushed; else why not in why.
    bool append(std::string_view path, std::string_view method, const post_fields& fields,
                std::string* why = nullptr) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace pelmora::desktop
