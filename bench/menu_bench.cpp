// Cost of one headless main-menu frame with the prize wheel's page open, the prize ring spinning (kicked again
// whenever it slows) and the multiplier ring idling; reported per frame and as a share of a 60 fps frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "game/spinner/Spinner.h"
#include "game/spinner/SpinnerPage.h"
#include "game/spinner/SpinnerRing.h"
#include "game/spinner/SpinnerTimer.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

void BM_MenuFrameWithTheWheelSpinning(benchmark::State& state) {
    quill::Log::SetEcho(false);
    quill::RuntimeSetup setup;
    setup.headless = true;
    setup.prefsInMemory = true;
    setup.contentFolder = QUILL_SOURCE_CONTENT_DIR;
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

}  // namespace
