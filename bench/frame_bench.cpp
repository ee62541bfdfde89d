// Cost of the frame loop: per-frame callbacks of many components, and many running routines.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

class Ticker : public quill::Component {
public:
    int ticks = 0;

protected:
    void OnUpdate() override { ++ticks; }
};

class Waiter : public quill::Component {
public:
    int resumes = 0;
    quill::Routine Loop() {
        for (;;) {
            co_await quill::NextFrame{};
            ++resumes;
        }
    }
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    quill::Log::SetEcho(false);
    quill::Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) quill::GameObject::Create("t")->AddComponent<Ticker>();
    runtime.Step(1.0 / 60.0);
    for (auto _ : state) runtime.Step(1.0 / 60.0);
    state.counters["time_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRunningRoutines(benchmark::State& state) {
    quill::Log::SetEcho(false);
    quill::Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* w = quill::GameObject::Create("w")->AddComponent<Waiter>();
        w->StartRoutine(w->Loop());
    }
    runtime.Step(1.0 / 60.0);
    for (auto _ : state) runtime.Step(1.0 / 60.0);
    state.counters["time_per_routine"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRunningRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
