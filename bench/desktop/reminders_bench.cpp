// The desktop's look at its reminders file at the start, when reminders
// piled up while the app was closed (1,000, three years of daily training,
// and 100,000, a file near the largest the app reads), all due but the last:
// the due lines are found and removed and the rest written back. Beside it
// the floor: the same file's bytes read and written to a new file that
// replaces it, the least a look that removes lines must do. And what the
// start itself waits for: the desktop's look at the start, which hands that
// work to a thread of its own.

#include <fstream>
#include <memory>
#include <iterator>
#include <string>

#include "bench/bench_support.hpp"
#include "platform/sdl/desktop_services.hpp"
#include "platform/sdl/local_files.hpp"

namespace pelmora::bench {
namespace {

constexpr double now = 46086.5;

std::string piled_up(std::int64_t count) {
    std::string text;
    desktop::reminder_file file(scratch_folder("reminders-text"));
    for (std::int64_t i = 0; i < count; ++i)
        file.add({now - 1 - static_cast<double>(count - i) * 1e-4, "Time to Workout!",
                  "Every set you finish today makes tomorrow easier", "daily_reward"});
    file.add({now + 2, "Time to Workout!", "still to come", "daily_reward"});
    std::ifstream in(file.file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void BM_TakeDueReminders(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string text = piled_up(count);
    const auto folder = scratch_folder("reminders-" + std::to_string(count));
    std::size_t due = 0;
    for (auto _ : state) {
        state.PauseTiming();
        put(folder / "reminders.jsonl", text);
        desktop::reminder_file file(folder);  // as at a start
        state.ResumeTiming();
        due = file.take_due(now).count;
    }
    if (due != static_cast<std::size_t>(count)) state.SkipWithError("not every reminder was due");
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

void BM_RewriteFileFloor(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string text = piled_up(count);
    const auto folder = scratch_folder("reminders-floor-" + std::to_string(count));
    const auto file = folder / "reminders.jsonl";
    for (auto _ : state) {
        state.PauseTiming();
        put(file, text);
        state.ResumeTiming();
        std::string read;
        {
            std::ifstream in(file, std::ios::binary);
            read.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        put(folder / "reminders.jsonl.new", read);
        std::filesystem::rename(folder / "reminders.jsonl.new", file);
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

// A notifier that shows nothing, so the desktop is not told in a benchmark.
struct silent_notifier final : desktop::desktop_notifier {
    void notify(const desktop::reminder_entry&) override {}
};

void BM_LookAtStart(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string text = piled_up(count);
    const auto folder = scratch_folder("reminders-start-" + std::to_string(count));
    overlays shown;
    std::size_t due = 0;
    for (auto _ : state) {
        state.PauseTiming();
        put(folder / "reminders.jsonl", text);
        auto reminders = std::make_unique<desktop::desktop_reminders>(
            folder, shown, std::make_unique<silent_notifier>());
        state.ResumeTiming();
        reminders->look_at_start(now);
        state.PauseTiming();
        while (reminders->looking()) due = reminders->show_due(now);
        reminders.reset();
        state.ResumeTiming();
    }
    if (due != static_cast<std::size_t>(count)) state.SkipWithError("not every reminder was due");
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

BENCHMARK(BM_TakeDueReminders)
    ->Name("BM_StartReminders/take_due")
    ->Arg(1000)
    ->Arg(100000)
    ->ArgName("piled_up")
    ->Unit(benchmark::kMillisecond);
// A fixed count: each iteration waits, untimed, for the whole look.
BENCHMARK(BM_LookAtStart)
    ->Name("BM_StartReminders/start_waits")
    ->Arg(1000)
    ->Arg(100000)
    ->ArgName("piled_up")
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RewriteFileFloor)
    ->Name("BM_StartReminders/rewrite_floor")
    ->Arg(1000)
    ->Arg(100000)
    ->ArgName("piled_up")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora::bench
