// The command line: a window on the desktop, or the same app run headless from
// a script on the simulated platform.

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "app/data_commands.hpp"
#include "app/launch_options.hpp"
#include "frame/date_time.hpp"
#include "headless/headless_runner.hpp"
#include "po/embedded_catalogues.hpp"
#ifdef PELMORA_DESKTOP
#include "platform/sdl/demo.hpp"
#include "platform/sdl/desktop.hpp"
#include "platform/sdl/frame_pictures.hpp"
#include "platform/sdl/notify_due.hpp"
#endif

namespace {

// Kept apart from 1, which a demo that could not be prepared or a build without a window returns
// for a well-formed command line.
constexpr int bad_usage = 2;

// Returns the exit status, so a caller can report and leave main in one statement.
int fail(const std::string& message) {
    std::cerr << "pelmora: " << message << "\nTry 'pelmora --help'.\n";
    return bad_usage;
}

#ifdef PELMORA_DESKTOP
// Without a display the desktop plays its first-training-day demo through the
// same runner as --headless, drawing its pictures with the desktop renderer.
int run_demo(const pelmora::launch_options& options) {
    const std::optional<pelmora::desktop::demo_run> demo = pelmora::desktop::prepare_demo(options);
    if (!demo) return 1;
    pelmora::desktop::frame_pictures pictures(options.theme.value_or(pelmora::theme::light));
    const int status = pelmora::run_headless(demo->options, &pictures, demo->pictures_folder);
    // The run's status is taken before its data is removed, so clearing up cannot change what the
    // process returns.
    pelmora::desktop::remove_demo_data(*demo);
    return status;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    using pelmora::system_kind;
    // The parser holds references to these and fills them in during parse, so they must be
    // declared before the options and outlive the parse. The plain texts are checked further and
    // turned into typed values only afterwards.
    pelmora::launch_options options;
    std::string now_text;
    std::string system_text = "desktop";
    std::string language_text;
    std::string theme_text;

    CLI::App cli{"Pelmora: an adaptive abdominal-exercise programme."};
    cli.set_version_flag("--version", "pelmora 0.1.0");
    cli.add_flag("--headless", options.headless,
                 "run from a script on simulated services, without a window");
    cli.add_option("--data-dir", options.data_dir,
                   "the folder of savedata.ini (created if missing)");
    cli.add_option("--script", options.script, "headless: the script to run, - for stdin");
    cli.add_option("--system", system_text, "what the app believes it runs on")
        ->check(CLI::IsMember({"ios", "android", "desktop"}));
    cli.add_option("--theme", theme_text, "paint in this theme (light, dark or black) rather than "
                                          "the system's; headless: its screenshots'")
        ->check(CLI::IsMember({"light", "dark", "black"}));
    cli.add_option("--now", now_text, "the simulated local clock at the first frame, "
                                      "YYYY-MM-DDTHH:MM:SS");
    cli.add_option("--seed", options.seed, "the seed of the random picks")
        ->check([](const std::string& text) -> std::string {
            // CLI11 alone would take "-1" or "0x10" and wrap or reinterpret them.
            unsigned long long value = 0;
            const char* end = text.data() + text.size();
            // from_chars accepts no sign for an unsigned type and stops at the first character
            // that is no digit. So "-1" gives an error, "0x10" yields 0 but stops at the x, short
            // of end, and 18446744073709551616 is out of range; all three are refused.
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            const bool whole = !text.empty() && error == std::errc{} && stop == end;
            // To CLI11 an empty string from a check means the value is accepted; any other text is
            // the error shown.
            return whole ? "" : "takes a whole number from 0 to 18446744073709551615, not '" +
                                    text + "'";
        });

    // Work on the data folder without a window: pelmora export-csv FILE, ...
    struct data_command_form {
        const char* name;
        const char* help;
        const char* file_help;
        pelmora::data_command command;
    };
    // One row makes one subcommand: the loop below registers it and records its command, and the
    // dispatch after the parse needs no change for a new row.
    static constexpr data_command_form data_forms[] = {
        {"export-csv", "write the history as CSV (day,date,reps) to FILE", "the CSV file to write",
         pelmora::data_command::export_csv},
        {"backup", "copy the save file, exactly as it is, to FILE", "the backup file to write",
         pelmora::data_command::backup},
        {"restore", "check the backup FILE and put it in place of the save file",
         "the backup file to restore", pelmora::data_command::restore},
    };
    // All the data commands share these two variables, which works because require_subcommand lets
    // at most one of them be parsed.
    std::string command_file;
    std::string command_data_dir;
    std::map<const CLI::App*, pelmora::data_command> commands;
    for (const data_command_form& form : data_forms) {
        CLI::App* sub = cli.add_subcommand(form.name, form.help);
        sub->add_option("FILE", command_file, form.file_help)->required();
        // The main command has a --data-dir as well, so the folder may stand before or after the
        // subcommand's name. The two are stored apart so that the subcommand's own can win.
        sub->add_option("--data-dir", command_data_dir,
                        "the folder of savedata.ini (default: the window's)");
        commands[sub] = form.command;
    }
#ifdef PELMORA_DESKTOP
    // What the user's session runs at a reminder's moment while the app is closed.
    std::string notify_data_dir;
    CLI::App* notify_due = cli.add_subcommand(
        "notify-due", "show the reminders that are due as a desktop notification, and exit");
    notify_due->add_option("--data-dir", notify_data_dir,
                           "the folder of savedata.ini (default: the window's)");
#endif
    std::string languages = std::string(pelmora::english_language);
    for (const std::string_view language : pelmora::translated_languages)
        languages += " " + std::string(language);
    cli.add_option("--lang", language_text,
                   "the language the app speaks (" + languages +
                       "); a window and the data commands otherwise follow LANGUAGE, LC_ALL, "
                       "LC_MESSAGES and LANG, and a headless run speaks English");
    // None at all is fine: that is the window or the headless run.
    cli.require_subcommand(0, 1);

    try {
        // The help and version exceptions derive from ParseError, so their handlers must come
        // first. Otherwise asking for --help would be reported as bad usage with status 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }

    // The language comes first: a data command's messages speak it too.
    if (cli.count("--lang") > 0) {
        const std::string_view asked = pelmora::matched_language({language_text});
        // The match must be the very text given: a name that only resolves to some other language
        // or spelling is refused, not quietly replaced.
        if (asked != language_text)
            return fail("--lang takes one of " + languages + ", not '" + language_text + "'");
    } else if (!options.headless) {
        language_text = std::string(pelmora::matched_language(pelmora::environment_locales(
            std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
            std::getenv("LANG"))));
    } else {
        // The environment is not consulted here, so a script runs in the same language on every
        // machine unless --lang says otherwise.
        language_text = std::string(pelmora::english_language);
    }
    // A language that cannot be loaded costs only the translation: the run goes on in English
    // after a warning.
    if (std::string error; !pelmora::use_embedded_language(language_text, error)) {
        std::cerr << "pelmora: " << error << "; speaking English\n";
        pelmora::use_embedded_language(pelmora::english_language, error);
    }

    for (const auto& [sub, command] : commands) {
        if (!sub->parsed()) continue;
        const std::string name = sub->get_name();
        // These belong to the main command, so the parser accepts them before a subcommand's name;
        // without this check they would be dropped silently. --lang is not listed because it
        // applies to the command's messages.
        for (const char* other : {"--headless", "--script", "--system", "--now", "--seed", "--theme"})
            if (cli.count(other) > 0)
                return fail(name + " takes only FILE and --data-dir, not " + other);
        if (command_file.empty()) return fail(name + " takes a file, not an empty name");
        // An empty folder that was given looks the same as none given, so only the counts tell
        // them apart. Without this, restore with an empty --data-dir would fall through to the
        // default folder and replace the save file there.
        if ((sub->count("--data-dir") > 0 && command_data_dir.empty()) ||
            (cli.count("--data-dir") > 0 && options.data_dir.empty()))
            return fail("--data-dir takes a folder, not an empty name");
        // The nearest folder wins: with --data-dir A before the name and --data-dir B after it, B
        // is used. The default is asked for only when neither is given.
        std::filesystem::path folder = command_data_dir;
        if (folder.empty()) folder = options.data_dir;
        if (folder.empty()) folder = pelmora::default_data_folder();
        if (folder.empty()) return fail(name + " needs --data-dir DIR: there is no home folder");
        return pelmora::run_data_command(command, command_file, folder);
    }

#ifdef PELMORA_DESKTOP
    if (notify_due->parsed()) {
        for (const char* other : {"--headless", "--script", "--system", "--now", "--seed"})
            if (cli.count(other) > 0)
                return fail(std::string("notify-due takes only --data-dir, not ") + other);
        if ((notify_due->count("--data-dir") > 0 && notify_data_dir.empty()) ||
            (cli.count("--data-dir") > 0 && options.data_dir.empty()))
            return fail("--data-dir takes a folder, not an empty name");
        // The same order as for the data commands: the subcommand's folder, the main command's,
        // then the default.
        std::filesystem::path folder = notify_data_dir;
        if (folder.empty()) folder = options.data_dir;
        if (folder.empty()) folder = pelmora::default_data_folder();
        if (folder.empty()) return fail("notify-due needs --data-dir DIR: there is no home folder");
        return pelmora::desktop::run_notify_due(folder);
    }
#endif

    static const std::map<std::string, system_kind> systems = {
        {"ios", system_kind::ios}, {"android", system_kind::android},
        {"desktop", system_kind::desktop}};
    // at cannot throw here: the option's check admits just these three names, and the initial text
    // is one of them. A new system has to be added in both places.
    options.system = systems.at(system_text);
    // The seed's value cannot show whether it was typed, so that is recorded beside it.
    options.seed_given = cli.count("--seed") > 0;
    // Left unset without --theme, which lets the picture renderers here fall back to light.
    if (cli.count("--theme") > 0) options.theme = pelmora::theme_named(theme_text);
    // An empty value is most often an unset shell variable: it is refused rather
    // than read as the option left out (the wall clock, the user's own folder).
    if (cli.count("--now") > 0) {
        double now = 0;
        if (!pelmora::parse_iso_text(now_text, now))
            return fail("--now takes a local time YYYY-MM-DDTHH:MM:SS, not '" + now_text + "'");
        options.now = now;
    }
    if (cli.count("--data-dir") > 0 && options.data_dir.empty())
        return fail("--data-dir takes a folder, not an empty name");
    if (cli.count("--script") > 0 && options.script.empty())
        return fail("--script takes a file, or - for standard input, not an empty name");
    // After this check and the next, a script is present exactly when the run is headless.
    if (options.headless && options.script.empty()) return fail("--headless needs --script");
    if (!options.headless && !options.script.empty()) return fail("--script needs --headless");

    if (options.headless) {
#ifdef PELMORA_DESKTOP
        pelmora::desktop::frame_pictures pictures(options.theme.value_or(pelmora::theme::light));
        return pelmora::run_headless(options, &pictures);
#else
        return pelmora::run_headless(options);
#endif
    }
#ifdef PELMORA_DESKTOP
    // The lambda holds options by reference, which is sound because options lives in main until
    // run_desktop has returned.
    return pelmora::run_desktop(options, [&options] { return run_demo(options); });
#else
    std::cerr << "pelmora: this build has no window; run it with --headless --script FILE\n";
    return 1;
#endif
}
