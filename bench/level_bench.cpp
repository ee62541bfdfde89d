// Cost of one frame of each level in play, headless, and of loading it: every component of the level (the walker turning
// about its planted leg, the camera following it, the goal, the props, moving platforms, burners, belts and
// carried items), physics and animation; and the kitchen race mid-race (its cars, agents, ranking and display).
// Reported per frame, as a share of a 60 fps frame, per scene object and, in a race, per car.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/InputState.h"
#include "game/core/GameManager.h"
#include "game/enemies/ConcreteMixerBoss.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/PuzzleBoss001Manager.h"
#include "game/enemies/PuzzleBoss002Manager.h"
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

// The hammer boss let out, as its start zone would, and a few seconds into its chase: the timed frames then
// include the boss on its agent and the rope drawn each frame.
void StartHammerChase(quill::Runtime& runtime) {
    for (game::PuzzleBoss001Manager* boss : runtime.FindAll<game::PuzzleBoss001Manager>()) boss->StartChase();
    for (int i = 0; i < static_cast<int>(3.0 / kDt); ++i) runtime.Step(kDt);
}

// The trap boss's fight under way: the trap armed and the boss on its way to the bait, as a delivery sets it.
void ArmTraps(quill::Runtime& runtime) {
    for (game::PuzzleBoss002Manager* trap : runtime.FindAll<game::PuzzleBoss002Manager>()) {
        const quill::Transform* bait = trap->GetTransform().Find("Trap/Bait");
        game::EnemyFollower* boss = trap->m_bossAI.Get();
        if (!bait || !boss) continue;
        trap->SetTrapActive(true);
        boss->SetTargetExternally(&bait->GetGameObject());
    }
    for (int i = 0; i < static_cast<int>(1.0 / kDt); ++i) runtime.Step(kDt);
}

// The gym boss under way: woken by its introduction, it is walking to its first station in the timed frames.
void RoamingBossWalking(quill::Runtime& runtime) {
    for (int i = 0; i < static_cast<int>(4.0 / kDt); ++i) runtime.Step(kDt);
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
// One benchmark per level scene in the content (every scene but the boot scene and the menu), by name, so a
// new level is measured without a line of its own; and the mixer level once more with its mixers spraying.
const bool kRegistered = [] {
    std::vector<std::string> scenes;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(QUILL_SOURCE_CONTENT_DIR) / "scenes", ec)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".json" && name != "Init" && name != "MainMenu") scenes.push_back(name);
    }
    std::sort(scenes.begin(), scenes.end());
    for (const std::string& scene : scenes)
        benchmark::RegisterBenchmark(("BM_IngameFrame/" + scene).c_str(),
                                     [scene](benchmark::State& state) { BM_IngameFrame(state, scene.c_str()); })
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_IngameFrame/Boss001_Chasing",
                                 [](benchmark::State& state) { BM_IngameFrame(state, "Boss001", &StartHammerChase); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_IngameFrame/Ep007Level005_MixerSpraying",
                                 [](benchmark::State& state) { BM_IngameFrame(state, "Ep007Level005", &StartMixers); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_IngameFrame/Boss002_TrapArmed",
                                 [](benchmark::State& state) { BM_IngameFrame(state, "Boss002", &ArmTraps); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_IngameFrame/Boss003_Roaming",
                                 [](benchmark::State& state) { BM_IngameFrame(state, "Boss003", &RoamingBossWalking); })
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
