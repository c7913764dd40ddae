// A kill leaves whatever the kernel was told; a power cut can also lose what
// the kernel had not yet put on the disk. The real app runs a training day
// and a restore with its file calls recorded; then, at every point of the
// record, every state a POSIX file system may leave after a cut there is
// built: writes not yet synced lost, torn (half there, or zeros) or whole,
// and each folder change (a file made, a rename, a link, a removal) not yet
// made durable by a sync of the folder undone or not, in any combination.
// The app is started on each state and must read the save file as it was
// before or as one of the saves it made, never older than the last save the
// folder's sync had made durable, never a torn one; and a restore's old save
// file is still there, as the save file or as a kept copy.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "reliability/support/app_runs.hpp"
#include "tests/support/file_bytes.hpp"
#include "frame/number_text.hpp"
#include "tests/support/memory_files.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::reliability {
namespace {

namespace fs = std::filesystem;

using folder_state = std::map<std::string, std::string>;  // file name -> bytes

struct recorded_call {
    std::string verb;
    std::vector<std::string> args;
};

std::vector<recorded_call> read_record(const fs::path& log) {
    std::vector<recorded_call> calls;
    std::istringstream in(read_bytes(log));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        recorded_call call;
        words >> call.verb;
        for (std::string word; words >> word;) call.args.push_back(word);
        calls.push_back(std::move(call));
    }
    return calls;
}

std::string unhex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The folder as the kernel holds it (names and bytes) beside what the disk
// is sure to hold: each file's bytes as of its last sync, and the names as
// of the folder's last sync, with the folder changes made since.
class folder_model {
public:
    struct change {
        enum kind { made, renamed, linked, removed } what;
        std::string from, to;
        int made_file = -1;
    };

    folder_model(const fs::path& folder, const folder_state& start) : folder_(folder) {
        for (const auto& [name, bytes] : start) {
            files_.push_back({bytes, bytes});
            names_[name] = durable_names_[name] = static_cast<int>(files_.size()) - 1;
        }
    }

    void apply(const recorded_call& call) {
        const auto name_of = [&](const std::string& path) { return fs::path(path).filename().string(); };
        if (call.verb == "open") {
            const int fd = std::stoi(call.args[0]);
            const int flags = std::stoi(call.args[1]);
            if (fs::path(call.args[2]) == folder_) {
                open_[fd] = {-1, 0, false};
                return;
            }
            const std::string name = name_of(call.args[2]);
            if (!names_.count(name)) {
                if (!(flags & O_CREAT)) return;
                files_.push_back({});
                names_[name] = static_cast<int>(files_.size()) - 1;
                pending_.push_back({change::made, "", name, names_[name]});
            }
            if (flags & O_TRUNC) files_[names_[name]].now.clear();
            open_[fd] = {names_[name], 0, (flags & O_APPEND) != 0};
        } else if (call.verb == "write") {
            const auto at = open_.find(std::stoi(call.args[0]));
            if (at == open_.end() || at->second.file < 0) return;
            std::string& bytes = files_[at->second.file].now;
            const std::string data = unhex(call.args.size() > 1 ? call.args[1] : "");
            std::size_t& offset = at->second.offset;
            if (at->second.append) offset = bytes.size();
            if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
            bytes.replace(offset, data.size(), data);
            offset += data.size();
        } else if (call.verb == "fsync" || call.verb == "fdatasync") {
            const auto at = open_.find(std::stoi(call.args[0]));
            if (at == open_.end()) return;
            if (at->second.file < 0) {
                durable_names_ = names_;
                pending_.clear();
            } else {
                files_[at->second.file].synced = files_[at->second.file].now;
            }
        } else if (call.verb == "close") {
            open_.erase(std::stoi(call.args[0]));
        } else if (call.verb == "rename" || call.verb == "link") {
            const std::string from = name_of(call.args[0]), to = name_of(call.args[1]);
            if (!names_.count(from)) return;
            names_[to] = names_[from];
            if (call.verb == "rename") names_.erase(from);
            pending_.push_back({call.verb == "rename" ? change::renamed : change::linked, from, to});
        } else if (call.verb == "unlink") {
            const std::string name = name_of(call.args[0]);
            if (names_.erase(name)) pending_.push_back({change::removed, name, ""});
        }
    }

    // The bytes a name holds in the kernel's view now.
    std::string now(const std::string& name) const {
        const auto found = names_.find(name);
        return found == names_.end() ? std::string() : files_[found->second].now;
    }
    // What the disk is sure to give for a name after a cut now.
    std::optional<std::string> durable(const std::string& name) const {
        const auto found = durable_names_.find(name);
        if (found == durable_names_.end()) return std::nullopt;
        return files_[found->second].synced;
    }

    // Every state a cut now may leave.
    std::set<folder_state> states_after_a_cut() const {
        std::set<folder_state> states;
        const std::size_t changes = pending_.size();
        // Past a dozen folder changes since the last sync, only those done in
        // order (as a journal keeps them) are tried.
        const bool every_combination = changes <= 12;
        const std::size_t count = every_combination ? (std::size_t{1} << changes) : changes + 1;
        for (std::size_t pick = 0; pick < count; ++pick) {
            std::map<std::string, int> names = durable_names_;
            for (std::size_t i = 0; i < changes; ++i) {
                const bool done = every_combination ? ((pick >> i) & 1) != 0 : i < pick;
                if (!done) continue;
                const change& c = pending_[i];
                if (c.what == change::made && !names.count(c.to)) names[c.to] = c.made_file;
                if ((c.what == change::renamed || c.what == change::linked) && names.count(c.from)) {
                    names[c.to] = names[c.from];
                    if (c.what == change::renamed) names.erase(c.from);
                }
                if (c.what == change::removed) names.erase(c.from);
            }
            add_contents(names, states);
        }
        return states;
    }

private:
    struct file {
        std::string synced;  // as of its last fsync
        std::string now;
    };
    struct open_file {
        int file;  // -1: the folder itself
        std::size_t offset;
        bool append;
    };

    // The bytes each file may hold: those synced, whole, half of what came
    // after them, or zeros where it would be.
    static std::vector<std::string> contents_of(const file& f) {
        if (f.synced == f.now) return {f.now};
        std::vector<std::string> ways = {f.synced, f.now};
        const bool grew = f.now.size() > f.synced.size() && f.now.compare(0, f.synced.size(), f.synced) == 0;
        const std::size_t kept = grew ? f.synced.size() : 0;
        const std::size_t more = f.now.size() - kept;
        ways.push_back(f.now.substr(0, kept + more / 2));
        if (f.now.size() > kept) ways.push_back(f.now.substr(0, kept) + std::string(more, '\0'));
        return ways;
    }

    void add_contents(const std::map<std::string, int>& names, std::set<folder_state>& states) const {
        std::vector<int> unsure;
        for (const auto& [name, id] : names)
            if (files_[id].synced != files_[id].now &&
                std::find(unsure.begin(), unsure.end(), id) == unsure.end())
                unsure.push_back(id);
        std::vector<std::vector<std::string>> ways;
        for (const int id : unsure) ways.push_back(contents_of(files_[id]));
        std::vector<std::size_t> choice(unsure.size(), 0);
        for (;;) {
            folder_state state;
            for (const auto& [name, id] : names) {
                const auto at = std::find(unsure.begin(), unsure.end(), id);
                state[name] = at == unsure.end() ? files_[id].now
                                                 : ways[at - unsure.begin()][choice[at - unsure.begin()]];
            }
            states.insert(std::move(state));
            std::size_t i = 0;
            while (i < choice.size() && ++choice[i] == ways[i].size()) choice[i++] = 0;
            if (i == choice.size()) break;
        }
    }

    fs::path folder_;
    std::vector<file> files_;
    std::map<std::string, int> names_, durable_names_;
    std::vector<change> pending_;
    std::map<int, open_file> open_;
};

// One state to start the app on, and what its save file must be.
struct cut {
    std::size_t point;  // calls of the record made before the cut
    folder_state state;
    std::size_t oldest;  // the first of the saves it may hold
};

std::string save_of(const folder_state& state) {
    const auto found = state.find("savedata.ini");
    return found == state.end() ? std::string() : found->second;
}

class PowerCut : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("pelmora-power-cut-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The record page shows the totals the app read.
        std::ofstream(root_ / "read.script") << "frames 15\npress 320 750\nframes 2\ndump\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    static void put(const fs::path& folder, const folder_state& state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : state) std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    // Runs the app with its file calls recorded on a folder holding `start`;
    // then every state of every cut in the record, and the saves it made in
    // order (the one before them first).
    std::vector<cut> cuts_of(const folder_state& start, std::vector<std::string> args,
                             std::vector<std::string>& saves) {
        const fs::path folder = root_ / "recorded";
        put(folder, start);
        for (std::string& arg : args)
            if (arg == "FOLDER") arg = folder.string();
        auto env = recorded_on(folder);
        env.emplace_back("PELMORA_FILE_CALLS_LOG", (root_ / "calls.log").string());
        fs::remove(root_ / "calls.log");
        const app_run run = run_app(args, root_, env);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<recorded_call> calls = read_record(root_ / "calls.log");

        folder_model model(folder, start);
        saves = {save_of(start)};
        std::vector<cut> cuts;
        std::map<folder_state, std::size_t> seen;
        for (std::size_t point = 0; point <= calls.size(); ++point) {
            if (point > 0) {
                const recorded_call& call = calls[point - 1];
                model.apply(call);
                if (call.verb == "rename" && fs::path(call.args[1]).filename() == "savedata.ini")
                    saves.push_back(model.now("savedata.ini"));
            }
            const std::optional<std::string> sure = model.durable("savedata.ini");
            const auto at = std::find(saves.begin(), saves.end(), sure.value_or(std::string()));
            const std::size_t oldest = at == saves.end() ? saves.size() : static_cast<std::size_t>(at - saves.begin());
            EXPECT_TRUE(at != saves.end()) << "after call " << point << " the disk is sure only of a save the app never made";
            // A state met again later is held to the later, stricter bound.
            for (const folder_state& state : model.states_after_a_cut()) {
                const auto [found, added] = seen.emplace(state, cuts.size());
                if (added)
                    cuts.push_back({point, state, oldest});
                else if (oldest > cuts[found->second].oldest)
                    cuts[found->second] = {point, state, oldest};
            }
            ++points_;
        }
        EXPECT_GT(calls.size(), 10u) << "too few calls were recorded to test anything";
        return cuts;
    }

    // Starts the app on each state; empty when every one reads a whole save
    // no older than the last durable one, else what went wrong, one a line.
    std::string start_on_each(const std::vector<cut>& cuts, const std::vector<std::string>& saves) {
        std::atomic<std::size_t> next{0};
        std::vector<std::string> wrong(cuts.size());
        const auto worker = [&](int id) {
            const fs::path folder = root_ / ("state" + std::to_string(id));
            const fs::path scratch = root_ / ("scratch" + std::to_string(id));
            fs::create_directories(scratch);
            for (std::size_t i = next++; i < cuts.size(); i = next++) {
                const cut& c = cuts[i];
                const std::string save = save_of(c.state);
                const auto at = std::find(saves.begin(), saves.end(), save);
                if (at == saves.end() || static_cast<std::size_t>(at - saves.begin()) < c.oldest) {
                    wrong[i] = "a cut after call " + std::to_string(c.point) + " leaves a save file of " +
                               std::to_string(save.size()) + " bytes that is " +
                               (at == saves.end() ? "none the app made" : "older than one made durable");
                    continue;
                }
                put(folder, c.state);
                const app_run run = run_app_headless(folder, root_ / "read.script", scratch);
                memory_disk disk;
                disk.put("data/savedata.ini", save);
                ini_file_store expected("data", std::make_unique<memory_files>(disk));
                const std::string totals =
                    "\"total\":" + format_number(expected.read_number("save1", "Total", 0)) +
                    ",\"daysfollowed\":" + format_number(expected.read_number("save1", "Day", 0)) + ",";
                if (run.status != 0 || run.out.find(totals) == std::string::npos ||
                    run.out.find("save_failed") != std::string::npos ||
                    read_bytes(folder / "savedata.ini") != save)
                    wrong[i] = "the app on a cut after call " + std::to_string(c.point) + " (status " +
                               std::to_string(run.status) + ") did not read " + totals + " " + run.err;
            }
        };
        std::vector<std::thread> workers;
        for (int id = 0; id < 4; ++id) workers.emplace_back(worker, id);
        for (std::thread& w : workers) w.join();
        std::string all;
        std::size_t failed = 0;
        for (const std::string& w : wrong) {
            if (w.empty()) continue;
            if (++failed <= 10) all += w + "\n";
        }
        if (failed > 10) all += "and " + std::to_string(failed - 10) + " more\n";
        return all;
    }

    fs::path root_;
    std::size_t points_ = 0;
};

// A training day's three sets, the run ending on the feedback screen: four
// saves (a set, a set, the day's record, the last set).
TEST_F(PowerCut, DuringATrainingDayTheSaveFileIsTheOldOneOrANewOne) {
    const folder_state start = {
        {"savedata.ini", "[save1]\nFirsttime=0\nProgress=111\nTotal=40\nDay=2\nNextworkout=46085.5\n\n"
                         "[Date]\n0=3/3/2026\n1=4/3/2026\n\n[Dailytotal]\n0=20\n1=20\n"}};
    std::ofstream(root_ / "day.script")
        << "frames 15\npress 320 640\nframes 17\npress 320 750\nframes 16\npress 320 850\n"
           "frames 1816\npress 320 850\nframes 1816\npress 320 850\nframes 2\n";
    std::vector<std::string> saves;
    const std::vector<cut> cuts =
        cuts_of(start,
                {"--headless", "--data-dir", "FOLDER", "--script", (root_ / "day.script").string(), "--now",
                 "2026-03-05T21:30:00", "--seed", "1"},
                saves);
    EXPECT_EQ(saves.size(), 5u) << "the old save and four new ones";
    EXPECT_EQ(start_on_each(cuts, saves), "");
    std::cout << "a training day: " << points_ << " points of cutting, " << cuts.size()
              << " states after a cut, the app started on each\n";
}

// A restore over a save file that already has a kept copy: in every state
// the old save file is the save file or a kept copy, whole, and the copy
// kept before stays as it was.
TEST_F(PowerCut, DuringARestoreTheOldSaveFileIsNeverLost) {
    const std::string old_save =
        "[save1]\nFirsttime=0\nProgress=232\nTotal=900\nDay=3\n\n[Date]\n0=1/3/2026\n1=3/3/2026\n"
        "2=5/3/2026\n\n[Dailytotal]\n0=300\n1=300\n2=300\n";
    const std::string kept_before = "[save1]\nDay=1\nTotal=5\n";
    const folder_state start = {{"savedata.ini", old_save}, {"savedata.ini.before-restore-1", kept_before}};
    std::ofstream(root_ / "backup.ini", std::ios::binary)
        << "[save1]\nFirsttime=0\nProgress=333\nTotal=12\nDay=1\n\n[Date]\n0=1/1/2025\n\n[Dailytotal]\n0=12\n";
    std::vector<std::string> saves;
    const std::vector<cut> cuts =
        cuts_of(start, {"restore", (root_ / "backup.ini").string(), "--data-dir", "FOLDER"}, saves);
    ASSERT_EQ(saves.size(), 2u) << "the old save and the backup";
    std::string lost;
    for (const cut& c : cuts) {
        bool kept = save_of(c.state) == old_save;
        for (const auto& [name, bytes] : c.state)
            kept = kept || (name.starts_with("savedata.ini.before-restore-") && bytes == old_save);
        const auto before = c.state.find("savedata.ini.before-restore-1");
        if (!kept || before == c.state.end() || before->second != kept_before)
            lost += "a cut after call " + std::to_string(c.point) + " loses a save file\n";
    }
    EXPECT_EQ(lost, "");
    EXPECT_EQ(start_on_each(cuts, saves), "");
    std::cout << "a restore: " << points_ << " points of cutting, " << cuts.size()
              << " states after a cut, the app started on each\n";
}

}  // namespace
}  // namespace pelmora::reliability
