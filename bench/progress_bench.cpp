// Total stars over the whole catalogue with a file-backed preferences store: 132 mission flag reads.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/SaveData.h"

namespace {

void BM_GetStarCountFileBacked(benchmark::State& state) {
    quill::Log::SetEcho(false);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillbrook-bench-prefs";
    std::filesystem::remove_all(dir);
    quill::Preferences::SetCurrent(quill::Preferences::Open((dir / "prefs.db").string()));
    game::LevelDefinitions::Initialize();
    // Half of the missions completed, so reads hit both present and absent keys.
    int i = 0;
    for (const game::LevelDefinition* level : game::LevelDefinitions::GetStoryLevelsAsList())
        for (const auto& mission : level->Missions)
            if (i++ % 2 == 0) game::SaveData::SaveLevelMissionCompleted(*level, mission);
    int stars = 0;
    for (auto _ : state) benchmark::DoNotOptimize(stars = game::SaveData::GetStarCount());
    state.counters["stars"] = stars;
    quill::Preferences::SetCurrent(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GetStarCountFileBacked)->Unit(benchmark::kMicrosecond);

}  // namespace
