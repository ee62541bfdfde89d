// How much faster than real time the executable plays the first level's committed replay headless, start-up and
// exit included: simulated seconds (the trace's frames times the frame time) over wall seconds, as a counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchRatio.h"

namespace {

namespace fs = std::filesystem;

// The simulated seconds of a run from its trace: the "end" line's frame count times the "run" line's frame time.
double SimulatedSeconds(const fs::path& trace) {
    std::ifstream in(trace);
    double dt = 0.0, frames = 0.0;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("event")) continue;
        if (j["event"] == "run" && j.contains("dt")) dt = j["dt"].get<double>();
        if (j["event"] == "end" && j.contains("frames")) frames = j["frames"].get<double>();
    }
    return dt * frames;
}

// One run of the executable with `args` (no shell between), its output discarded; false when it failed.
bool RunApp(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(QUILL_APP_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, QUILL_APP_PATH, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ReplayRatio(benchmark::State& state, bool bot) {
    const fs::path folder = fs::temp_directory_path() / ("quill_replay_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path trace = folder / "run.trace";
    const std::string content = QUILL_SOURCE_CONTENT_DIR;
    const std::string replay = (fs::path(content).parent_path() / "tests/e2e/levels/Ep001Level001.jsonl").string();
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        fs::remove(folder / "p.db");
        std::vector<std::string> args = {"--headless", "--level", "Ep001Level001", "--prefs", (folder / "p.db").string(),
                                         "--utc-start", "2026-01-01T00:00:00Z", "--content", content, "--trace",
                                         trace.string()};
        if (bot)
            args.push_back("--bot");
        else
            args.insert(args.end(), {"--seconds", "60", "--input", replay});
        bool ok = false;
        const double seconds = quill::bench::Seconds([&] { ok = RunApp(args); });
        if (!ok) {
            state.SkipWithError("the replay run failed");
            break;
        }
        wall += seconds;
        simulated += SimulatedSeconds(trace);
        state.SetIterationTime(seconds);
    }
    state.counters["simulated_over_wall"] = wall > 0.0 ? simulated / wall : 0.0;
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void BM_ReplaySimulatedOverWall(benchmark::State& state) { ReplayRatio(state, false); }
void BM_BotReplaySimulatedOverWall(benchmark::State& state) { ReplayRatio(state, true); }
BENCHMARK(BM_ReplaySimulatedOverWall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BotReplaySimulatedOverWall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
