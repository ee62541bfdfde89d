// Cost of one frame of each level in play, headless, and of loading it: every component of the level (the walker turning
// about its planted leg, the camera following it, the goal, the props, moving platforms, burners, belts and
// carried items), physics and animation; and the kitchen race mid-race (its cars, agents, ranking and display).
// Reported per frame, as a share of a 60 fps frame, per scene object and, in a race, per car.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/InputState.h"
#include "game/core/GameManager.h"
#include "game/enemies/ConcreteMixerBoss.h"
#include "game/progress/LevelDefinitions.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

int CountObjects(const quill::GameObject& object) {
    int count = 1;
    for (const quill::Transform* child : object.GetTransform().Children()) count += CountObjects(child->GetGameObject());
    return count;
}

// `prepare`, when given, sets the level going further once play has started (before the timed frames).
// The level's concrete mixers started, as their approach would start them, and run into their first spray: the
// timed frames then average over whole spray cycles.
void StartMixers(quill::Runtime& runtime) {
    for (game::ConcreteMixerBoss* mixer : runtime.FindAll<game::ConcreteMixerBoss>()) mixer->Activate();
    for (int i = 0; i < static_cast<int>(5.5 / kDt); ++i) runtime.Step(kDt);
}

void BM_IngameFrame(benchmark::State& state, const char* scene, void (*prepare)(quill::Runtime&) = nullptr) {
    quill::Log::SetEcho(false);
    quill::RuntimeSetup setup;
    setup.headless = true;
    setup.prefsInMemory = true;
    setup.dpi = 96.0f;
    setup.contentFolder = QUILL_SOURCE_CONTENT_DIR;
    {
        quill::Runtime runtime(setup);
        quill::InputState& input = quill::InputState::Current();
        input.SetTraced(false);
        game::GameManager::CurrentLevel = game::LevelDefinitions::LevelDefinitionsDict().Find(scene);
        const auto loadBegin = std::chrono::steady_clock::now();
        const bool loaded = runtime.LoadSceneNow(scene);
        // The scene's load, from its file to its objects' creation callbacks.
        state.counters["load_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadBegin).count();
        if (!loaded) {
            state.SkipWithError("the level couldn't be loaded");
        } else {
            // Through the introduction (if any) to the start prompt, then a touch starts play.
            auto state_is = [](game::GameState s) {
                const game::GameManager* gm = game::GameManager::Instance.Get();
                return gm && gm->GameState == s;
            };
            // The level begins waiting for its start; the introduction takes over within its first frames.
            for (int i = 0; i < 60 * 2 && !state_is(game::GameState::InCutscene); ++i) runtime.Step(kDt);
            for (int i = 0; i < 60 * 20 && !state_is(game::GameState::WaitingForStart); ++i) runtime.Step(kDt);
            // (A race counts down for three seconds after the touch.)
            for (int i = 0; i < 60 * 5 && !state_is(game::GameState::Ingame); ++i) {
                if (i == 2) input.Queue(quill::InputEvent::PointerDown(540, 960));
                if (i == 3) input.Queue(quill::InputEvent::PointerUp(540, 960));
                runtime.Step(kDt);
            }
            if (!state_is(game::GameState::Ingame)) state.SkipWithError("the level didn't start");
            // A race is measured mid-race: every car under way, agents, ranking and the race display running.
            if (game::GameManager::IsRacing())
                for (int i = 0; i < 60 * 4; ++i) runtime.Step(kDt);
            if (prepare) prepare(runtime);
            int objects = 0;
            for (const quill::GameObject* root : runtime.ActiveScene().Roots()) objects += CountObjects(*root);
            const auto begin = std::chrono::steady_clock::now();
            for (auto _ : state) runtime.Step(kDt);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            const double perFrame = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
            state.counters["objects"] = objects;
            state.counters["us_per_object"] = perFrame * 1e6 / objects;
            // The frame's share of the 16.7 ms a 60 fps frame allows.
            state.counters["share_of_60fps"] = perFrame * 60.0;
            if (const game::GameManager* gm = game::GameManager::Instance.Get(); gm && !gm->Cars.empty())
                state.counters["us_per_car"] = perFrame * 1e6 / static_cast<double>(gm->Cars.size());
        }
    }
    game::GameManager::CurrentLevel = nullptr;
}
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level001, "Ep001Level001")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level002, "Ep001Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level003, "Ep001Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level004, "Ep001Level004")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level005, "Ep001Level005")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep002Level003, "Ep002Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep002Level004, "Ep002Level004")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep004Level001, "Ep004Level001")->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_IngameFrame, Ep005Level001, "Ep005Level001")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep005Level002, "Ep005Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep005Level003, "Ep005Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep005Level004, "Ep005Level004")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep005Level005, "Ep005Level005")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep006Level002, "Ep006Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep006Level003, "Ep006Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep006Level005, "Ep006Level005")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep006Level004, "Ep006Level004")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep007Level001, "Ep007Level001")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep007Level002, "Ep007Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep007Level004, "Ep007Level004")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep008Level001, "Ep008Level001")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep008Level002, "Ep008Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep008Level004, "Ep008Level004")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep008Level005, "Ep008Level005")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, ChallengeEp007Level002, "ChallengeEp007Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep002Level002, "Ep002Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep003Level003, "Ep003Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep003Level005, "Ep003Level005")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep008Level003, "Ep008Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Racing001, "Racing001")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep004Level003, "Ep004Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep004Level005, "Ep004Level005")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep006Level001, "Ep006Level001")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep007Level003, "Ep007Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep007Level005, "Ep007Level005")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep007Level005_MixerSpraying, "Ep007Level005", &StartMixers)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep002Level001, "Ep002Level001")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep002Level005, "Ep002Level005")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep003Level001, "Ep003Level001")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep003Level002, "Ep003Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep003Level004, "Ep003Level004")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep004Level002, "Ep004Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep004Level004, "Ep004Level004")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, ChallengeEp001Level003, "ChallengeEp001Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, ChallengeEp003Level001, "ChallengeEp003Level001")->Unit(benchmark::kMicrosecond);

}  // namespace
