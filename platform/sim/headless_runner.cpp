/*
 * Plays a script through the app on the simulated platform and turns the result into an exit
 * status. Checks come first, from the options through the script to the data folder and its lock;
 * a failed one returns early, before a store is opened. After that a session is built on the
 * store, launched and given the parsed commands. Events go to standard output as JSON lines and
 * complaints to standard error, so the two never mix.
 */
#include "platform/sim/headless_runner.hpp"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "frame/date_time.hpp"
#include "platform/sim/dump.hpp"
#include "platform/sim/headless_session.hpp"
#include "platform/sim/script.hpp"
#include "storage/data_folder_lock.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora {
namespace {

// Exit status for unusable options, script or folder; 1 stands for a folder held elsewhere or a
// run that stopped partway.
constexpr int bad_input = 2;

int fail(const std::string& message) {
    std::cerr << "pelmora: " << message << '\n';
    return bad_input;
}

// False means the text could not be read; an empty file or empty input still counts as read.
bool read_script(const std::string& name, std::string& text) {
    if (name == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

double local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    calendar_time t;
    // std::tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return date_time_from_calendar(t);
}

}  // namespace

int run_headless(const launch_options& options, sim::frame_recorder* recorder) {
    if (options.data_dir.empty())
        return fail("--headless needs --data-dir DIR, the folder of savedata.ini");

    std::string text;
    if (!read_script(options.script, text))
        return fail("cannot read the script '" + options.script + "'");
    // The whole script is checked before anything runs or is written.
    const sim::parsed_script script = sim::parse_script(text);
    if (!script.ok()) return fail(script.error);

    const std::filesystem::path data_dir = options.data_dir;
    std::error_code error;
    std::filesystem::create_directories(data_dir, error);
    // A folder that exists already is no error, so runs can share one.
    if (error || !std::filesystem::is_directory(data_dir))
        return fail("cannot use '" + options.data_dir + "' as the data folder" +
                    (error ? ": " + error.message() : ": it is not a folder"));

    // A second app on the folder would write its state over this one's.
    const data_folder_lock lock(data_dir);
    if (lock.result() == data_folder_lock::outcome::held_elsewhere) {
        std::cerr << "pelmora: " << lock.error() << '\n';
        return 1;
    }
    // Any other failure to lock only warns, and the run goes on.
    if (!lock.taken())
        std::cerr << "pelmora: " << lock.error() << "; running without the folder's lock\n";

    sim::session_settings settings;
    settings.system = options.system;
    // A given time and seed replace the machine's clock, which otherwise makes each run differ.
    settings.now = options.now ? *options.now : local_now();
    settings.seed = options.seed_given
                        ? options.seed
                        : static_cast<unsigned long long>(
                              std::chrono::system_clock::now().time_since_epoch().count());

    try {
        // Declared before the session, the store is destroyed after it; the lock above outlives
        // both.
        ini_file_store store(data_dir);
        sim::headless_session session(store, settings);
        session.watch_saves(store);
        // Output and recorder are set before launch, so they are in place for whatever launching
        // emits.
        session.set_output([](const sim::json& event) { std::cout << sim::json_line(event) << '\n'; });
        session.set_recorder(recorder);
        session.launch();
        session.run(script.commands);
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "pelmora: the run stopped: " << e.what() << '\n';
        return 1;
    }
    std::cout.flush();
    return 0;
}

}  // namespace pelmora
