#pragma once

// Runs the real app (PELMORA_APP) headless as a child process, for the tests
// that watch it from outside: its exit status, and what it printed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_bytes.hpp"

extern char** environ;

namespace pelmora::reliability {

struct app_run {
    int status = -1;  // the exit status, or 128 + the signal
    std::string out;
    std::string err;
};

using environment = std::vector<std::pair<std::string, std::string>>;

// The app with these arguments and these variables added to the
// environment; `scratch` holds what it prints.
inline app_run run_app(std::vector<std::string> args, const std::filesystem::path& scratch,
                       const environment& extra = {}) {
    args.insert(args.begin(), PELMORA_APP);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // A variable given here takes the place of the one of that name.
    std::vector<std::string> variables;
    for (char** at = environ; *at; ++at) {
        const std::string variable = *at;
        bool replaced = false;
        for (const auto& given : extra) replaced = replaced || variable.starts_with(given.first + "=");
        if (!replaced) variables.push_back(variable);
    }
    for (const auto& [name, value] : extra) variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    const std::filesystem::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    app_run run;
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (::waitpid(child, &status, 0) == child)
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = read_bytes(out);
    run.err = read_bytes(err);
    return run;
}

// The app on `folder` with `script`, at a fixed clock and seed.
inline app_run run_app_headless(const std::filesystem::path& folder, const std::filesystem::path& script,
                                const std::filesystem::path& scratch, const environment& extra = {}) {
    return run_app({"--headless", "--data-dir", folder.string(), "--script", script.string(), "--now",
                    "2026-03-05T21:30:00", "--seed", "1"},
                   scratch, extra);
}

// The environment that preloads the file calls' recorder (PELMORA_FILE_CALLS)
// into the app on `folder`. An app built with AddressSanitizer takes a
// library preloaded before its own runtime once told that is meant.
inline environment recorded_on(const std::filesystem::path& folder) {
    return {{"LD_PRELOAD", PELMORA_FILE_CALLS},
            {"PELMORA_FILE_CALLS_DIR", folder.string()},
            {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
}

}  // namespace pelmora::reliability
