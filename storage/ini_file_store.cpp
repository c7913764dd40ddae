// Why not SimpleIni: with a history of 100,000 days (200,000 keys, 2.5 MB),
// SimpleIni took 146 ms to load and 144 ms to save to a string, against
// 4.4 ms to write the same bytes; its save sorts every key by load order
// each time, and it writes a value holding a line break as it is. This store
// keeps a hash index per section for lookups and each section's lines as
// text, so a write is a few appends: 0.3 ms over the 7 ms that writing and
// syncing the same 2.6 MB takes.

#include "storage/ini_file_store.hpp"

#include <system_error>

#include "storage/ini_text.hpp"

namespace pelmora {
namespace {

using ini_text::is_blank;
using ini_text::trim;

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool is_wrapped_in_quotes(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// A value the reader would change (blanks at an end, or quotes around it)
// is written inside quotes so it reads back as it was.
bool needs_quotes(std::string_view value) {
    return !value.empty() &&
           (is_blank(value.front()) || is_blank(value.back()) || is_wrapped_in_quotes(value));
}

// Names that would not read back as themselves from their line.
bool is_usable_section(std::string_view name) {
    return name == trim(name) && !has_line_break(name) && name.find(']') == std::string_view::npos;
}

bool is_usable_key(std::string_view key) {
    return !key.empty() && key == trim(key) && !has_line_break(key) &&
           key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';' &&
           key.front() != '#';
}

void append_line(std::string& text, std::string_view key, std::string_view value) {
    text += key;
    text += '=';
    if (needs_quotes(value)) {
        text += '"';
        text += value;
        text += '"';
    } else {
        text += value;
    }
    text += '\n';
}

}  // namespace

ini_file_store::ini_file_store(std::filesystem::path data_dir, std::unique_ptr<file_layer> files)
    : file_(data_dir / "savedata.ini"), files_(std::move(files)) {}

void ini_file_store::begin_unit() {
    if (depth_++ == 0) {
        unit_wrote_ = false;
        refresh();
    }
}

void ini_file_store::end_unit() {
    if (depth_ == 0) return;
    if (--depth_ == 0 && unit_wrote_) flush();
}

void ini_file_store::refresh() {
    // Unsaved changes outrank the disk; only a file that could not be read
    // is tried again, to merge them onto it.
    if (unsaved_ && !unreadable_) return;
    const file_stamp now = files_->stat(file_);
    if (stamp_ && *stamp_ == now) return;
    if (!now.exists) {
        if (!unsaved_) contents_ = {};
        unreadable_ = false;
        stamp_ = now;
        ++version_;
        return;
    }
    std::error_code error;
    const std::optional<std::string> text = files_->read_whole(file_, error);
    if (!text && error == std::errc::no_such_file_or_directory) {
        // Gone between the look and the read: as absent.
        if (!unsaved_) contents_ = {};
        unreadable_ = false;
        stamp_.reset();
        ++version_;
        return;
    }
    if (!text) {
        if (!unreadable_) failed(save_problem::kind::read, error);
        unreadable_ = true;
        read_error_ = error;
        stamp_.reset();
        return;
    }
    contents fresh = parse(*text);
    if (unsaved_) {
        for (const section& s : contents_.sections)
            for (const entry& e : s.entries) put(fresh, s.name, e.key, e.value);
    }
    contents_ = std::move(fresh);
    unreadable_ = false;
    stamp_ = now;
    ++version_;
}

void ini_file_store::flush() {
    if (!unsaved_) return;
    if (unreadable_) {
        failed(save_problem::kind::read, read_error_);
        return;
    }
    serialise();
    if (const std::error_code error = files_->write_atomically(file_, text_)) {
        failed(save_problem::kind::write, error);
        return;
    }
    unsaved_ = false;
    stamp_ = files_->stat(file_);
    succeeded();
}

std::optional<save_problem> ini_file_store::save_before_exit() {
    if (!unsaved_ || depth_ != 0) return std::nullopt;
    refresh();
    flush();
    if (!unsaved_) return std::nullopt;
    return last_problem_;
}

void ini_file_store::failed(save_problem::kind what, std::error_code why) {
    last_problem_ = {what, why};
    failing_ = true;
    if (observer_) observer_->save_failed({what, why});
}

void ini_file_store::succeeded() {
    if (!failing_) return;
    failing_ = false;
    if (observer_) observer_->save_recovered();
}

const std::string* ini_file_store::find(std::string_view section, std::string_view key) {
    lookup_.assign(section);
    const auto s = contents_.index.find(lookup_);
    if (s == contents_.index.end()) return nullptr;
    const ini_file_store::section& found = contents_.sections[s->second];
    lookup_.assign(key);
    const auto e = found.index.find(lookup_);
    if (e == found.index.end()) return nullptr;
    return &found.entries[e->second].value;
}

double ini_file_store::read_number(std::string_view section, std::string_view key,
                                   double default_value) {
    scope unit(*this);
    const std::string* value = find(section, key);
    if (!value) return default_value;
    return parse_number(*value).value_or(default_value);
}

std::string ini_file_store::read_text(std::string_view section, std::string_view key,
                                      std::string_view default_value) {
    scope unit(*this);
    const std::string* value = find(section, key);
    return value ? *value : std::string(default_value);
}

void ini_file_store::write_number(std::string_view section, std::string_view key, double value) {
    store_value(section, key, format_number(value));
}

bool ini_file_store::write_text(std::string_view section, std::string_view key,
                                std::string_view value) {
    if (has_line_break(value)) return false;
    return store_value(section, key, std::string(value));
}

bool ini_file_store::store_value(std::string_view section, std::string_view key,
                                 std::string value) {
    if (!is_usable_section(section) || !is_usable_key(key)) return false;
    scope unit(*this);
    put(contents_, section, key, value);
    unsaved_ = true;
    unit_wrote_ = true;
    ++version_;
    return true;
}

void ini_file_store::delete_file() {
    contents_ = {};
    unreadable_ = false;
    ++version_;
    if (const std::error_code error = files_->remove(file_)) {
        // The old file is still there; the next unit that writes replaces it
        // rather than reading the wiped history back.
        unsaved_ = true;
        stamp_.reset();
        failed(save_problem::kind::write, error);
    } else {
        unsaved_ = false;
        stamp_ = file_stamp{};
        succeeded();
    }
}

std::optional<bool> ini_file_store::holds(std::string_view section, std::string_view key) {
    scope unit(*this);
    return find(section, key) != nullptr;
}

std::optional<std::vector<std::string>> ini_file_store::keys_of(std::string_view section) {
    scope unit(*this);
    std::vector<std::string> keys;
    lookup_.assign(section);
    const auto found = contents_.index.find(lookup_);
    if (found == contents_.index.end()) return keys;
    const ini_file_store::section& s = contents_.sections[found->second];
    keys.reserve(s.entries.size());
    for (const entry& e : s.entries) keys.push_back(e.key);
    return keys;
}

void ini_file_store::repaired(const day_count_repair& repair) {
    if (observer_) observer_->repaired(repair);
}

std::optional<std::string> ini_file_store::whole_file(std::error_code& error) {
    return files_->read_whole(file_, error);
}

ini_file_store::replacement ini_file_store::replace_file(std::string_view contents,
                                                         const kept_copy_names& keep_as) {
    using step = replacement::step;
    replacement result;
    const auto fail = [&](step at, std::error_code why) {
        result.failed = at;
        result.error = why;
        return result;
    };
    // What the app holds now: the changes not yet in the file, else the
    // file's own bytes. A file that cannot be read cannot be kept, so it is
    // not replaced either.
    refresh();
    std::optional<std::string> current;
    if (unsaved_ && !unreadable_) {
        serialise();
        current = text_;
    } else {
        std::error_code error;
        current = files_->read_whole(file_, error);
        if (!current && error != std::errc::no_such_file_or_directory)
            return fail(step::reading_current, error);
    }
    if (current) {
        // Each name is taken by making the file there, never by looking
        // first, so a copy, a folder or a link at a name is passed over as it is.
        std::error_code error = std::make_error_code(std::errc::file_exists);
        for (unsigned n = 1; error == std::errc::file_exists && n != 0; ++n) {
            result.kept_as = keep_as(n);
            if (files_->stat(result.kept_as).exists) continue;  // saves writing it out for nothing
            error = files_->write_new(result.kept_as, *current, file_);
        }
        if (error) return fail(step::keeping_current, error);
        result.kept_current = true;
    }
    if (const std::error_code error = files_->write_atomically(file_, contents))
        return fail(step::writing_new, error);
    contents_ = parse(contents);
    unsaved_ = false;
    unreadable_ = false;
    stamp_ = files_->stat(file_);
    ++version_;
    succeeded();
    return result;
}

ini_file_store::section& ini_file_store::section_of(contents& into, std::string_view name) {
    std::string key(name);
    const auto [found, added] = into.index.try_emplace(std::move(key), into.sections.size());
    if (added) into.sections.emplace_back().name = found->first;
    return into.sections[found->second];
}

void ini_file_store::put(section& target, std::string_view key, std::string_view value) {
    const auto [found, added] = target.index.try_emplace(std::string(key), target.entries.size());
    if (!added) {
        target.entries[found->second].value.assign(value);
        target.text_stale = true;
        return;
    }
    append_line(target.text, key, value);
    target.entries.push_back({found->first, std::string(value)});
}

void ini_file_store::put(contents& into, std::string_view section, std::string_view key,
                         std::string_view value) {
    put(section_of(into, section), key, value);
}

namespace {

// Walks the lines of a file: on_section(name) for each header, on_key(key,
// value) for each key line, skipping what cannot be used.
template <class OnSection, class OnKey>
void walk_lines(std::string_view text, OnSection on_section, OnKey on_key) {
    using kind = ini_text::line_parts::kind;
    ini_text::for_each_line(text, [&](const ini_text::line& line) {
        const ini_text::line_parts parts = ini_text::parts_of(line.text);
        if (parts.what == kind::section) on_section(parts.name);
        if (parts.what == kind::key) {
            std::string_view value = parts.value;
            if (is_wrapped_in_quotes(value)) value = value.substr(1, value.size() - 2);
            on_key(parts.name, value);
        }
        return true;
    });
}

}  // namespace

// Reads any bytes at all: lines it cannot use are skipped, a key before any
// section goes to the nameless section, a repeated key keeps its last value.
ini_file_store::contents ini_file_store::parse(std::string_view text) {
    // A first pass counts each section's keys, so that a long history is
    // indexed without growing and rehashing its tables line by line.
    std::unordered_map<std::string_view, std::size_t> counts;
    std::size_t* counting = &counts[std::string_view()];
    walk_lines(
        text, [&](std::string_view name) { counting = &counts[name]; },
        [&](std::string_view, std::string_view) { ++*counting; });

    contents result;
    section* current = nullptr;
    const auto enter = [&](std::string_view name) {
        current = &section_of(result, name);
        const std::size_t expected = counts[name];
        if (current->entries.capacity() < expected) {
            current->entries.reserve(expected);
            current->index.reserve(expected);
        }
    };
    walk_lines(text, enter, [&](std::string_view key, std::string_view value) {
        if (!current) enter(std::string_view());
        put(*current, key, value);
    });
    return result;
}

void ini_file_store::serialise() {
    std::size_t size = 0;
    for (section& s : contents_.sections) {
        if (s.text_stale) {
            s.text.clear();
            for (const entry& e : s.entries) append_line(s.text, e.key, e.value);
            s.text_stale = false;
        }
        size += s.name.size() + 4 + s.text.size();
    }
    text_.clear();
    text_.reserve(size);
    // Keys from before any section can only stand at the top. A blank first
    // line keeps a key that begins with a byte order mark from being read
    // back as the file's own mark.
    const auto nameless = contents_.index.find(std::string());
    if (nameless != contents_.index.end()) {
        const std::string& top = contents_.sections[nameless->second].text;
        if (top.compare(0, 3, "\xEF\xBB\xBF") == 0) text_ += '\n';
        text_ += top;
    }
    for (const section& s : contents_.sections) {
        if (s.name.empty()) continue;
        if (!text_.empty()) text_ += '\n';
        text_ += '[';
        text_ += s.name;
        text_ += "]\n";
        text_ += s.text;
    }
}

}  // namespace pelmora
