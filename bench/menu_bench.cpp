// Cost of one headless main-menu frame with the prize wheel's page open, the prize ring spinning (kicked again
// whenever it slows) and the multiplier ring idling; reported per frame and as a share of a 60 fps frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/core/Scene.h"
#include "game/menus/CharacterSelectionPage.h"
#include "game/spinner/Spinner.h"
#include "game/spinner/SpinnerPage.h"
#include "game/spinner/SpinnerRing.h"
#include "game/spinner/SpinnerTimer.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

// A headless runtime on the shipped content with an in-memory store.
quill::RuntimeSetup MenuSetup() {
    quill::RuntimeSetup setup;
    setup.headless = true;
    setup.prefsInMemory = true;
    setup.contentFolder = QUILL_SOURCE_CONTENT_DIR;
    return setup;
}

void BM_MenuFrameWithTheWheelSpinning(benchmark::State& state) {
    quill::Log::SetEcho(false);
    const quill::RuntimeSetup setup = MenuSetup();
    {
        quill::Runtime runtime(setup);
        quill::InputState::Current().SetTraced(false);
        game::SpinnerTimer::TimeLeftForSpinInSeconds = 0.0f;
        if (!runtime.LoadSceneNow("MainMenu")) {
            state.SkipWithError("the menu couldn't be loaded");
            return;
        }
        for (int i = 0; i < 10; ++i) runtime.Step(kDt);
        game::SpinnerPage* page = game::SpinnerPage::Instance.Get();
        game::Spinner* wheel = page ? page->m_spinner.Get() : nullptr;
        if (!wheel || !wheel->m_topRing) {
            state.SkipWithError("the menu has no prize wheel");
            return;
        }
        page->Open();
        for (int i = 0; i < 10; ++i) runtime.Step(kDt);
        game::SpinnerRing* top = wheel->m_topRing.Get();
        const auto begin = std::chrono::steady_clock::now();
        for (auto _ : state) {
            if (top->Body() && glm::length(top->Body()->AngularVelocity()) < 5.0f) top->Spin();
            runtime.Step(kDt);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double perFrame = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        // The frame's share of the 16.7 ms a 60 fps frame allows.
        state.counters["share_of_60fps"] = perFrame * 60.0;
    }
    game::SpinnerTimer::TimeLeftForSpinInSeconds = game::SpinnerTimer::m_freeSpinCooldown;
}
BENCHMARK(BM_MenuFrameWithTheWheelSpinning)->Unit(benchmark::kMicrosecond);

// The boot scene's flow into the menu (the character library comes from it); false, the benchmark skipped,
// when it never gets there.
bool BootIntoMenu(quill::Runtime& runtime, benchmark::State& state) {
    quill::InputState::Current().SetTraced(false);
    if (!runtime.LoadSceneNow("Init")) {
        state.SkipWithError("the boot scene couldn't be loaded");
        return false;
    }
    for (int i = 0; i < 120 && runtime.ActiveScene().Name() != "MainMenu"; ++i) runtime.Step(kDt);
    for (int i = 0; i < 10; ++i) runtime.Step(kDt);
    if (runtime.ActiveScene().Name() == "MainMenu" && game::CharacterSelectionPage::Instance.Get()) return true;
    state.SkipWithError("the menu with its character page couldn't be reached");
    return false;
}

// The character page's first opening: building the carousel (one page and one live model per character),
// timed alone on a freshly loaded menu each time; also reported per model.
void BM_CharacterPageFirstOpen(benchmark::State& state) {
    quill::Log::SetEcho(false);
    const quill::RuntimeSetup setup = MenuSetup();
    quill::Runtime runtime(setup);
    if (!BootIntoMenu(runtime, state)) return;
    size_t models = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runtime.LoadSceneNow("MainMenu");
        runtime.Step(kDt);
        game::CharacterSelectionPage* page = game::CharacterSelectionPage::Instance.Get();
        state.ResumeTiming();
        if (!page || !page->Initialize()) {
            state.SkipWithError("the carousel couldn't be built");
            return;
        }
        models = page->Characters().size();
    }
    state.counters["models"] = static_cast<double>(models);
    state.counters["per_model_us"] = benchmark::Counter(static_cast<double>(std::max<size_t>(models, 1)),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_CharacterPageFirstOpen)->Unit(benchmark::kMicrosecond);

// One menu frame with the character page open (six models idling, the page camera drawing them).
void BM_MenuFrameWithTheCharacterPageOpen(benchmark::State& state) {
    quill::Log::SetEcho(false);
    const quill::RuntimeSetup setup = MenuSetup();
    quill::Runtime runtime(setup);
    if (!BootIntoMenu(runtime, state)) return;
    game::CharacterSelectionPage::Instance->Open();
    for (int i = 0; i < 10; ++i) runtime.Step(kDt);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) runtime.Step(kDt);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double perFrame = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["share_of_60fps"] = perFrame * 60.0;
}
BENCHMARK(BM_MenuFrameWithTheCharacterPageOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
