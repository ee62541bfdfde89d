// How fast the autoplay bot plays the first kitchen level headless: one whole play per iteration, from the
// scene load through the introduction and the walk to the level's end, the bot deciding every frame with its
// foothold predictions and ground queries. Reported as simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "game/bot/BotPlayer.h"
#include "game/core/GameManager.h"
#include "game/progress/CharacterLibrary.h"
#include "game/progress/LevelDefinitions.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 180;

void BM_BotPlaysEp001Level001(benchmark::State& state) {
    quill::Log::SetEcho(false);
    // One library for every play (parsed once); the catalogue is built from it before any runtime.
    quill::ContentLibrary content(QUILL_SOURCE_CONTENT_DIR);
    quill::ContentLibrary::SetCurrent(&content);
    quill::RuntimeSetup setup;
    setup.headless = true;
    setup.prefsInMemory = true;  // a fresh store each play, as the bot's replays are made
    game::CharacterLibrary::SetCurrentCharacter(quill::TemplateRef("Character_Default"));
    game::GameManager::CurrentLevel = game::LevelDefinitions::LevelDefinitionsDict().Find("Ep001Level001");

    double simulated = 0.0;
    for (auto _ : state) {
        quill::Runtime runtime(setup);
        quill::ContentLibrary::SetCurrent(&content);
        runtime.SetSceneSource(&content);
        quill::InputState::Current().SetTraced(false);
        if (!runtime.LoadSceneNow("Ep001Level001")) {
            state.SkipWithError("the level couldn't be loaded");
            break;
        }
        game::BotPlayer bot(runtime);
        int frames = 0;
        for (; frames < kMaxFrames && !bot.Finished(); ++frames) runtime.Step(kDt);
        if (!bot.GetOutcome().completed) {
            state.SkipWithError(("the bot didn't finish: " + bot.GetOutcome().report).c_str());
            break;
        }
        simulated += frames * kDt;
    }
    state.counters["sim_seconds_per_wall_second"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["sim_seconds_per_play"] =
        benchmark::Counter(simulated / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));

    game::GameManager::CurrentLevel = nullptr;
    game::CharacterLibrary::SetCurrentCharacter(quill::TemplateRef());
}
BENCHMARK(BM_BotPlaysEp001Level001)->Unit(benchmark::kMillisecond);

}  // namespace
