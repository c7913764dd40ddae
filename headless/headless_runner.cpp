#include "headless/headless_runner.hpp"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "frame/date_time.hpp"
#include "headless/dump.hpp"
#include "headless/headless_session.hpp"
#include "headless/script.hpp"
#include "storage/data_folder_lock.hpp"
#include "storage/ini_file_store.hpp"
#include "storage/save_notice.hpp"

namespace pelmora {
namespace {

constexpr int bad_input = 2;

int fail(const std::string& message) {
    std::cerr << "pelmora: " << message << '\n';
    return bad_input;
}

double local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    calendar_time t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return date_time_from_calendar(t);
}

}  // namespace

int run_headless(const launch_options& options, frame_recorder* recorder,
                 const std::filesystem::path& pictures_folder) {
    if (options.data_dir.empty())
        return fail("--headless needs --data-dir DIR, the folder of savedata.ini");

    std::string text;
    std::string reason;
    if (!sim::read_script_file(options.script, text, reason))
        return fail("cannot read the script '" + options.script + "': " + reason);
    // The whole script is checked before anything runs or is written; it is
    // read again command by command as it runs.
    const std::string bad_line = sim::read_commands(text, [](const sim::script_command&) {});
    if (!bad_line.empty()) return fail(bad_line);

    const std::filesystem::path data_dir = options.data_dir;
    std::error_code error;
    std::filesystem::create_directories(data_dir, error);
    if (error || !std::filesystem::is_directory(data_dir))
        return fail("cannot use '" + options.data_dir + "' as the data folder" +
                    (error ? ": " + error.message() : ": it is not a folder"));

    // A second app on the folder would write its state over this one's; a
    // lock that cannot be taken cannot tell there is none.
    const data_folder_lock lock(data_dir);
    if (!lock.taken()) {
        std::cerr << "pelmora: " << lock.error() << '\n';
        return 1;
    }

    sim::session_settings settings;
    settings.system = options.system;
    settings.pictures_folder = pictures_folder;
    settings.now = options.now ? *options.now : local_now();
    settings.seed = options.seed_given
                        ? options.seed
                        : static_cast<unsigned long long>(
                              std::chrono::system_clock::now().time_since_epoch().count());

    try {
        ini_file_store store(data_dir);
        sim::headless_session session(store, settings);
        session.watch_saves(store);
        session.set_output([](const sim::json& event) { std::cout << sim::json_line(event) << '\n'; });
        session.set_recorder(recorder);
        session.launch();
        sim::read_commands(text, [&](const sim::script_command& command) { session.run(command); });
        // A change whose save failed is tried once more: no later unit will.
        if (const std::optional<save_problem> lost = store.save_before_exit()) {
            std::cout.flush();
            std::cerr << "pelmora: " << changes_lost_message(*lost) << '\n';
            return 1;
        }
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "pelmora: the run stopped: " << e.what() << '\n';
        return 1;
    }
    // The events are the run's output: losing them (a full disk, a closed
    // pipe) is not a run that ended well.
    if (!std::cout.flush()) {
        std::cerr << "pelmora: the events could not all be written to standard output\n";
        return 1;
    }
    return 0;
}

}  // namespace pelmora
