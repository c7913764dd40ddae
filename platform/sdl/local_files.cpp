#include "platform/sdl/local_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <nlohmann/json.hpp>

#include "frame/date_time.hpp"

namespace pelmora::desktop {

namespace {
using json = nlohmann::ordered_json;

constexpr double retry_after_days = 1.0 / (24 * 60);

// A text that cannot be written as JSON (not UTF-8) is written with its bad
// bytes replaced rather than not at all.
std::string dumped(const json& record) {
    return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

// What stands at a side file's name: nothing yet, a regular file, a link
// (never followed: a planted one would have the app write where it points),
// or something else (a folder, a FIFO or a device, which would hang or flood
// the app).
enum class standing { absent, regular, link, other };

standing what_stands_at(const std::filesystem::path& file) {
    struct ::stat info {};
    if (::lstat(file.c_str(), &info) != 0) return errno == ENOENT ? standing::absent : standing::other;
    if (S_ISLNK(info.st_mode)) return standing::link;
    return S_ISREG(info.st_mode) ? standing::regular : standing::other;
}

constexpr const char* link_trouble = "is a link, which Pelmora leaves alone";
constexpr const char* kind_trouble = "is not a regular file";

// Why a side file cannot be used as it stands; empty when it can.
std::string trouble_of(standing what) {
    if (what == standing::link) return link_trouble;
    if (what == standing::other) return kind_trouble;
    return {};
}

// Opens a side file that is a regular file, never through a link and never
// blocking on a FIFO; -1, with the reason, otherwise.
int open_side_file(const std::filesystem::path& file, int flags, std::string& why) {
    int fd;
    do {
        fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = errno == ELOOP ? link_trouble : std::string("cannot be opened (") + std::strerror(errno) + ")";
        return -1;
    }
    struct ::stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = kind_trouble;
        return -1;
    }
    return fd;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool append_line(const std::filesystem::path& file, const json& record, std::string& why) {
    const int fd = open_side_file(file, O_RDWR | O_APPEND | O_CREAT, why);
    if (fd < 0) return false;
    std::optional<char> last;
    struct ::stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        char c = 0;
        if (::pread(fd, &c, 1, info.st_size - 1) == 1) last = c;
    }
    const bool written = write_all(fd, appended_line(last, dumped(record)));
    if (::close(fd) != 0 || !written) {
        why = "cannot be written";
        return false;
    }
    return true;
}

json reminder_record(const reminder_entry& entry) {
    return json{{"fire", entry.fire_time},
                {"fire_local", iso_text(entry.fire_time)},
                {"title", entry.title},
                {"body", entry.body},
                {"data", entry.data}};
}

// Feeds the whole file to take in pieces; false when it could not be read to
// its end.
template <class taker>
bool feed_file(const std::filesystem::path& file, taker& take) {
    std::string why;
    const int fd = open_side_file(file, O_RDONLY, why);
    if (fd < 0) return false;
    std::string chunk(std::size_t{1} << 16, '\0');
    bool whole = false;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        take.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    ::close(fd);
    return whole;
}
}  // namespace

std::optional<reminder_entry> read_reminder_line(std::string_view line) {
    if (line.size() > longest_reminder_line) return std::nullopt;
    const json parsed = json::parse(line.begin(), line.end(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    const auto fire = parsed.find("fire");
    if (fire == parsed.end() || !fire->is_number()) return std::nullopt;
    reminder_entry entry;
    entry.fire_time = fire->get<double>();
    if (!std::isfinite(entry.fire_time)) return std::nullopt;
    for (auto [key, text] : {std::pair{"title", &entry.title}, std::pair{"body", &entry.body},
                             std::pair{"data", &entry.data}}) {
        const auto found = parsed.find(key);
        if (found == parsed.end() || !found->is_string()) return std::nullopt;
        *text = found->get<std::string>();
    }
    return entry;
}

void reminder_sweep::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!overlong_ && line_.size() + piece.size() > longest_reminder_line) {
            overlong_ = true;
            line_.clear();
        }
        if (!overlong_) line_.append(piece);
        if (end == std::string_view::npos) return;
        end_line();
        bytes.remove_prefix(end + 1);
    }
}

void reminder_sweep::finish() {
    if (overlong_ || !line_.empty()) end_line();
}

void reminder_sweep::end_line() {
    std::optional<reminder_entry> reminder;
    if (!overlong_) reminder = read_reminder_line(line_);
    if (reminder && (picks_ ? picks_(*reminder) : reminder->fire_time <= now_)) {
        // Of reminders due together only the one that fired last is worth
        // showing; on a tie, the one written later.
        if (due_.count == 0 || reminder->fire_time >= due_.latest.fire_time)
            due_.latest = std::move(*reminder);
        ++due_.count;
        due_lines_.push_back(line_number_);
    } else if (reminder) {
        next_fire_ = std::min(next_fire_, reminder->fire_time);
    }
    line_.clear();
    overlong_ = false;
    ++line_number_;
}

void line_filter::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::size_t taken = end == std::string_view::npos ? bytes.size() : end + 1;
        const bool dropped =
            next_dropped_ < dropped_.size() && dropped_[next_dropped_] == line_number_;
        if (!dropped) out_.write(bytes.data(), static_cast<std::streamsize>(taken));
        bytes.remove_prefix(taken);
        if (end == std::string_view::npos) return;
        if (dropped) ++next_dropped_;
        ++line_number_;
    }
}

std::string appended_line(std::optional<char> last_byte, std::string_view record) {
    std::string out;
    out.reserve(record.size() + 2);
    if (last_byte && *last_byte != '\n') out += '\n';
    out += record;
    out += '\n';
    return out;
}

std::optional<reminder_file::stamp> reminder_file::stamp_now() const {
    std::error_code failed;
    const auto status = std::filesystem::symlink_status(file_, failed);
    if (failed || !std::filesystem::is_regular_file(status)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file_, failed);
    if (failed) return std::nullopt;
    const auto written = std::filesystem::last_write_time(file_, failed);
    if (failed) return std::nullopt;
    return stamp{size, written};
}

void reminder_file::remove_stray_temporaries() const { pelmora::remove_stray_temporaries(file_); }

bool reminder_file::rewrite_without(std::function<bool(const reminder_entry&)> picks,
                                    const std::optional<reminder_entry>& added, bool& rewritten) {
    rewritten = false;
    const std::optional<stamp> before = stamp_now();
    if (!before) {
        trouble_ = trouble_of(what_stands_at(file_));
        return trouble_.empty();
    }
    // A file too large to be the app's is not read; an added reminder is
    // appended to it all the same.
    if (before->size > largest_reminder_file) return true;
    reminder_sweep look(std::move(picks));
    const bool read = feed_file(file_, look);
    look.finish();
    if (!read) {
        trouble_ = "cannot be read";
        return false;
    }
    if (look.due().count == 0) return true;

    std::ostringstream kept;
    line_filter keep(look.due_lines(), kept);
    if (!feed_file(file_, keep) || stamp_now() != before) {
        trouble_ = "changed while it was read";
        return false;
    }
    std::string text = kept.str();
    if (added) {
        const std::optional<char> last = text.empty() ? std::nullopt : std::optional(text.back());
        text += appended_line(last, dumped(reminder_record(*added)));
    }
    forget();
    if (const std::error_code failed = files_->write_atomically(file_, text)) {
        trouble_ = "cannot be rewritten (" + failed.message() + ")";
        return false;
    }
    rewritten = true;
    return true;
}

bool reminder_file::add(const reminder_entry& entry) {
    trouble_.clear();
    bool replaced = false;
    if (!rewrite_without([&entry](const reminder_entry& r) { return r.data == entry.data; },
                         entry, replaced))
        return false;
    if (replaced) return true;
    const bool as_swept = swept_ && swept_ == stamp_now();
    if (!append_line(file_, reminder_record(entry), trouble_)) {
        forget();
        return false;
    }
    if (!as_swept) return true;
    swept_ = stamp_now();
    next_fire_ = std::min(next_fire_, entry.fire_time);
    return true;
}

bool reminder_file::cancel_all() {
    trouble_.clear();
    bool rewritten = false;
    return rewrite_without([](const reminder_entry&) { return true; }, std::nullopt, rewritten);
}

due_reminders reminder_file::take_due(double now) {
    trouble_.clear();
    const std::optional<stamp> before = stamp_now();
    if (!before) {
        forget();
        trouble_ = trouble_of(what_stands_at(file_));
        return {};
    }
    if (swept_ == before && now < next_fire_) return {};
    forget();
    if (before->size > largest_reminder_file) {
        trouble_ = "is too large to read";
        return {};
    }

    // A first pass finds what is due, so a start with nothing due writes
    // nothing.
    reminder_sweep look(now);
    const bool read = feed_file(file_, look);
    look.finish();
    if (!read) {
        trouble_ = "cannot be read";
        return {};
    }
    if (look.due().count == 0) {
        swept_ = before;
        next_fire_ = look.next_fire();
        return {};
    }

    // The rest replaces the file as the save file is replaced: through a
    // temporary file of its own, flushed before it takes the file's place,
    // so a crash or a power cut halfway keeps every reminder.
    std::ostringstream kept;
    line_filter keep(look.due_lines(), kept);
    const bool copied = feed_file(file_, keep);
    // The lines dropped are those the first pass found, so the file must
    // not have changed since.
    if (stamp_now() != before) return {};  // read afresh at the next look
    const std::error_code failed =
        copied ? files_->write_atomically(file_, kept.str()) : std::make_error_code(std::errc::io_error);
    if (failed) {
        // Nothing is removed, so nothing is shown: the reminders stay for a
        // later try, a minute on or once the file has changed.
        trouble_ = "cannot be rewritten (" + failed.message() + ")";
        swept_ = before;
        next_fire_ = now + retry_after_days;
        return {};
    }
    swept_ = stamp_now();
    next_fire_ = look.next_fire();
    return look.due();
}

due_reminders reminder_file::due_at(double now) {
    trouble_.clear();
    const std::optional<stamp> before = stamp_now();
    if (!before) {
        trouble_ = trouble_of(what_stands_at(file_));
        return {};
    }
    if (before->size > largest_reminder_file) {
        trouble_ = "is too large to read";
        return {};
    }
    reminder_sweep look(now);
    const bool read = feed_file(file_, look);
    look.finish();
    if (!read) {
        trouble_ = "cannot be read";
        return {};
    }
    return look.due();
}

bool reminder_file::forget_due(double now) {
    bool rewritten = false;
    return rewrite_without([now](const reminder_entry& r) { return r.fire_time <= now; },
                           std::nullopt, rewritten);
}

std::optional<double> reminder_file::next_fire() {
    const std::optional<stamp> before = stamp_now();
    if (!before || before->size > largest_reminder_file) return std::nullopt;
    reminder_sweep look([](const reminder_entry&) { return false; });
    const bool read = feed_file(file_, look);
    look.finish();
    if (!read || !std::isfinite(look.next_fire())) return std::nullopt;
    return look.next_fire();
}

bool outbox_file::append(std::string_view path, std::string_view method,
                         const post_fields& fields, std::string* why) const {
    json object = json::object();
    for (const auto& [name, value] : fields) object[name] = value;
    std::string trouble;
    const bool written =
        append_line(file_, json{{"path", path}, {"method", method}, {"fields", object}}, trouble);
    if (why) *why = trouble;
    return written;
}

}  // namespace pelmora::desktop
