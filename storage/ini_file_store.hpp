#pragma once

// The save file: savedata.ini in the app's data folder, in the common INI
// layout. The parsed file stays in memory between units and is read again
// only when its stamp (size, modification time, inode) changes, so the record
// pages can read every frame without parsing. A unit that wrote replaces the
// file atomically when it closes; a write that fails keeps the changes in
// memory for the next unit that writes, and the observer hears of it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frame/services.hpp"
#include "storage/file_layer.hpp"
#include "frame/number_text.hpp"
#include "storage/save_notice.hpp"

namespace pelmora {

class ini_file_store final : public settings_store {
public:
    // On disk through the system's files; the data folder is made when it
    // is missing. Defined with the system's file layer, so a build that
    // keeps its save file elsewhere (the web page) links none of it.
    explicit ini_file_store(std::filesystem::path data_dir);
    // Through another file layer: the browser's storage, a test's disk.
    ini_file_store(std::filesystem::path data_dir, std::unique_ptr<file_layer> files);

    void begin_unit() override;
    void end_unit() override;
    double read_number(std::string_view section, std::string_view key,
                       double default_value) override;
    std::string read_text(std::string_view section, std::string_view key,
                          std::string_view default_value) override;
    void write_number(std::string_view section, std::string_view key, double value) override;
    bool write_text(std::string_view section, std::string_view key,
                    std::string_view value) override;
    void delete_file() override;
    std::uint64_t contents_version() override { return version_; }
    std::optional<std::string> whole_file(std::error_code& error) override;
    std::optional<bool> holds(std::string_view section, std::string_view key) override;
    std::optional<std::vector<std::string>> keys_of(std::string_view section) override;
    // Handed to the observer.
    void repaired(const day_count_repair& repair) override;

    // A restore: the file becomes contents exactly, and what the store held
    // until now (the file as it was, with any changes it could not save) is
    // kept first under the first name keep_as(1), keep_as(2), ... that holds
    // nothing yet, so no copy kept before is ever written over. Either both
    // are written and the result holds no error, or the save file is as it
    // was and the result says which step failed and why. Every unit after it
    // reads the new file.
    struct replacement {
        enum class step { none, reading_current, keeping_current, writing_new };
        step failed = step::none;
        std::error_code error;
        bool kept_current = false;  // false when there was no file to keep
        std::filesystem::path kept_as;
    };
    using kept_copy_names = std::function<std::filesystem::path(unsigned)>;
    replacement replace_file(std::string_view contents, const kept_copy_names& keep_as);

    // At the end of a run: changes that a failed write left in memory are
    // tried once more, since no later unit will. Nothing when nothing was
    // left or this try stored it; else why not (the observer hears of it
    // too), and those changes end with the run.
    std::optional<save_problem> save_before_exit();

    const std::filesystem::path& file() const { return file_; }
    // Told of every read or write that fails, and of the write that succeeds
    // after them; none by default.
    void set_observer(save_observer* observer) { observer_ = observer; }

private:
    struct entry {
        std::string key;
        std::string value;
    };
    struct section {
        std::string name;
        std::vector<entry> entries;
        std::unordered_map<std::string, std::size_t> index;
        // The section's lines as the file holds them. A new key appends to
        // them, so a growing history never has to be formatted again; a
        // replaced value leaves them stale until the next write.
        std::string text;
        bool text_stale = false;
    };
    struct contents {
        std::vector<section> sections;
        std::unordered_map<std::string, std::size_t> index;
    };

    // Makes any access outside begin_unit/end_unit a unit of its own.
    class scope {
    public:
        explicit scope(ini_file_store& store) : store_(store) { store_.begin_unit(); }
        ~scope() { store_.end_unit(); }
        scope(const scope&) = delete;
        scope& operator=(const scope&) = delete;

    private:
        ini_file_store& store_;
    };

    void refresh();
    void flush();
    void failed(save_problem::kind what, std::error_code why);
    void succeeded();
    const std::string* find(std::string_view section, std::string_view key);
    bool store_value(std::string_view section, std::string_view key, std::string value);

    static contents parse(std::string_view text);
    static section& section_of(contents& into, std::string_view name);
    static void put(section& target, std::string_view key, std::string_view value);
    static void put(contents& into, std::string_view section, std::string_view key,
                    std::string_view value);
    // Fills text_ with the file's contents.
    void serialise();

    std::filesystem::path file_;
    std::unique_ptr<file_layer> files_;
    contents contents_;
    // The stamp of the file the memory matches; nothing when unknown.
    std::optional<file_stamp> stamp_;
    // Changes in memory that are not yet in the file.
    bool unsaved_ = false;
    // The file exists but its last read failed: writing now would replace
    // a history the store has never seen.
    bool unreadable_ = false;
    std::error_code read_error_;
    // A failure has been reported and no write has succeeded since.
    bool failing_ = false;
    save_problem last_problem_;
    save_observer* observer_ = nullptr;
    bool unit_wrote_ = false;
    int depth_ = 0;
    // Moves with every change of contents_.
    std::uint64_t version_ = 1;
    std::string lookup_;
    // Kept between writes so a long history is not allocated afresh each time.
    std::string text_;
};

}  // namespace pelmora
