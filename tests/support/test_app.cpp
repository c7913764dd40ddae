/*
 * Runs a whole app on a throwaway data folder for tests. The constructor makes the folder, then
 * the store on it, then the session on the store; the destructor takes them down in reverse. Text
 * and image queries read the session's last frame, so a change shows only after a frame has run.
 * The save-file helpers open savedata.ini directly, past the store.
 */
#include "tests/support/test_app.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <variant>

#include "frame/date_time.hpp"
#include "headless/dump.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::sim {
namespace {

std::filesystem::path make_temporary_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-test-XXXXXX").string();
    // mkdtemp writes a unique name over the X's in place and makes the folder, so it needs a
    // writable string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("test_app: cannot make a data folder");
    return pattern;
}

}  // namespace

test_app::test_app() : test_app(test_app_options{}) {}

test_app::test_app(const test_app_options& options) {
    session_settings settings;
    settings.system = options.system;
    settings.seed = options.seed;
    settings.keep_events = true;
    // Checked before the folder is made: a constructor that throws gets no destructor call, and
    // the folder would stay behind.
    if (!parse_iso_text(options.now, settings.now))
        throw std::invalid_argument("test_app: bad clock '" + options.now + "'");
    data_dir_ = make_temporary_folder();
    store_ = std::make_unique<ini_file_store>(data_dir_);
    session_ = std::make_unique<headless_session>(*store_, settings);
    session_->set_notes([this](const std::string& note) { notes_.push_back(note); });
    if (options.launch) start();
}

test_app::~test_app() {
    // The session is built on the store and its note callback writes to notes_, so it goes first.
    session_.reset();
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(data_dir_, ignored);
}

void test_app::start() { session_->launch(); }

void test_app::frames(long long count) { session_->run_frames(count); }

void test_app::press(double x, double y) {
    session_->app().press(x, y);
    frames(1);
}

void test_app::run_script(std::string_view script) {
    const parsed_script parsed = parse_script(script);
    if (!parsed.ok()) throw std::invalid_argument(parsed.error);
    session_->run(parsed.commands);
}

json test_app::dump() { return session_->dump(); }

const draw_list& test_app::draws() { return session_->last_frame(); }

std::vector<std::string> test_app::texts() {
    std::vector<std::string> found;
    for (const draw_op& op : draws())
        if (const auto* text = std::get_if<text_op>(&op)) found.push_back(text->text);
    return found;
}

// The whole drawn text must match: "Level 2" is not found in "Level 2 of 8".
bool test_app::has_text(std::string_view text) {
    for (const std::string& drawn : texts())
        if (drawn == text) return true;
    return false;
}

bool test_app::has_image(image id) {
    for (const draw_op& op : draws())
        if (const auto* drawn = std::get_if<image_op>(&op); drawn && drawn->id == id) return true;
    return false;
}

std::vector<std::string> test_app::live_kinds() {
    std::vector<std::string> kinds;
    for (std::string_view kind : session_->app().frame().live_kinds()) kinds.emplace_back(kind);
    return kinds;
}

std::string test_app::save_file_text() const {
    // Binary mode keeps the line ends as stored; a missing file reads as empty text.
    std::ifstream file(data_dir_ / "savedata.ini", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void test_app::write_save_file(std::string_view text) {
    std::ofstream file(data_dir_ / "savedata.ini", std::ios::binary | std::ios::trunc);
    file << text;
}

}  // namespace pelmora::sim
