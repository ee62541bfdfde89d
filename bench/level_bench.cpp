// Cost of one frame of each kitchen level in play, headless: every component of the level (the walker turning
// about its planted leg, the camera following it, the goal, the props, moving platforms, burners, belts and
// carried items), physics and animation. Reported per frame, as a share of a 60 fps frame, and per scene object.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/InputState.h"
#include "game/core/GameManager.h"
#include "game/progress/LevelDefinitions.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

int CountObjects(const quill::GameObject& object) {
    int count = 1;
    for (const quill::Transform* child : object.GetTransform().Children()) count += CountObjects(child->GetGameObject());
    return count;
}

void BM_IngameFrame(benchmark::State& state, const char* scene) {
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
            for (int i = 0; i < 60 && !state_is(game::GameState::Ingame); ++i) {
                if (i == 2) input.Queue(quill::InputEvent::PointerDown(540, 960));
                if (i == 3) input.Queue(quill::InputEvent::PointerUp(540, 960));
                runtime.Step(kDt);
            }
            if (!state_is(game::GameState::Ingame)) state.SkipWithError("the level didn't start");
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
        }
    }
    game::GameManager::CurrentLevel = nullptr;
}
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level001, "Ep001Level001")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level002, "Ep001Level002")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level003, "Ep001Level003")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level004, "Ep001Level004")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IngameFrame, Ep001Level005, "Ep001Level005")->Unit(benchmark::kMicrosecond);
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
