// Cost of the frame loop: per-frame callbacks of many components, and many running routines.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <memory>
#include <vector>

#include "BenchRatio.h"

namespace {

// Times Runtime::Step over worlds filled with one kind of work, either components that count their
// updates or coroutines that wait a frame at a time. Worlds are filled and stepped once before the
// clock matters, so first-step work stays out of the results. The first two benchmarks use the
// library's own timing. The later ones time two pieces of work by hand in each iteration, report
// the first as the iteration's time and feed both to a Ratio.
class Ticker : public quill::Component {
public:
    int ticks = 0;

protected:
    void OnUpdate() override { ++ticks; }
};

class Waiter : public quill::Component {
public:
    int resumes = 0;
    // The loop never ends by itself: each pass suspends at the co_await and hands control back to
    // the frame. Without that suspension the first resume would never return.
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
    // Rate plus invert turns the count into seconds per component: 100 iterations over 10,000
    // components are 1,000,000 updates, so 0.05 s of timed work shows as 50 ns.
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

// The reference for dispatch: the same number of heap objects, one virtual call each, in a plain loop.
class PlainTicker {
public:
    // The benchmark deletes its PlainCounter objects through unique_ptr<PlainTicker>, which needs
    // a virtual destructor here.
    virtual ~PlainTicker() = default;
    virtual void Tick() = 0;
};
class PlainCounter final : public PlainTicker {
public:
    int ticks = 0;
    void Tick() override { ++ticks; }
};

// Creates through the given runtime, since BM_FrameGrowth keeps two of them alive and each must
// get its own objects.
void FillTickers(quill::Runtime& runtime, int count) {
    for (int i = 0; i < count; ++i) runtime.CreateObject("t")->AddComponent<Ticker>();
    runtime.Step(1.0 / 60.0);
}

// A frame of 10,000 components that only have a per-frame callback, against a plain loop of virtual calls.
void BM_DispatchAgainstPlainLoop(benchmark::State& state) {
    quill::Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    quill::Runtime runtime;
    FillTickers(runtime, count);
    std::vector<std::unique_ptr<PlainTicker>> plain;
    for (int i = 0; i < count; ++i) plain.push_back(std::make_unique<PlainCounter>());
    quill::bench::Ratio ratio;
    double plainTotal = 0.0;
    for (auto _ : state) {
        const double frame = quill::bench::Seconds([&] { runtime.Step(1.0 / 60.0); });
        const double loop = quill::bench::Seconds([&] {
            for (auto& p : plain) p->Tick();
            // Makes the compiler treat memory as read here, so the increments can't be dropped or
            // moved past the end of the timing.
            benchmark::ClobberMemory();
        });
        ratio.Add(frame, loop);
        plainTotal += loop;
        // Only the frame counts as the iteration's time, so time_per_component below leaves the
        // plain loop out.
        state.SetIterationTime(frame);
    }
    ratio.Report(state, "frame_over_plain");
    // Seconds to nanoseconds per call: 0.002 s over 100 iterations of 10,000 objects gives 2 ns.
    state.counters["plain_ns_per_object"] = plainTotal * 1e9 / (static_cast<double>(state.iterations()) * count);
    state.counters["time_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchAgainstPlainLoop)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A frame at ten times the components, alternating with the smaller world in the same run.
void BM_FrameGrowth(benchmark::State& state) {
    quill::Log::SetEcho(false);
    const int small = static_cast<int>(state.range(0));
    quill::Runtime smallWorld;
    FillTickers(smallWorld, small);
    quill::Runtime largeWorld;
    FillTickers(largeWorld, small * 10);
    quill::bench::Ratio ratio;
    for (auto _ : state) {
        const double large = quill::bench::Seconds([&] { largeWorld.Step(1.0 / 60.0); });
        // Both worlds are stepped in every iteration, so a drift in machine speed touches both
        // sides. A cost linear in components gives a ratio near 10.
        ratio.Add(large, quill::bench::Seconds([&] { smallWorld.Step(1.0 / 60.0); }));
        state.SetIterationTime(large);
    }
    ratio.Report(state, "large_over_small");
}
BENCHMARK(BM_FrameGrowth)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Destroying every root object in one frame, at ten times the objects against the smaller count.
void BM_DestroyRootsGrowth(benchmark::State& state) {
    quill::Log::SetEcho(false);
    const int small = static_cast<int>(state.range(0));
    quill::Runtime runtime;
    runtime.Step(1.0 / 60.0);
    // Creation stays outside the timed part. The step is inside it, so destruction work left to
    // the frame is counted too. The pointers in roots mustn't be used after that.
    auto destroyAll = [&](int count) {
        std::vector<quill::GameObject*> roots;
        for (int i = 0; i < count; ++i) roots.push_back(runtime.CreateObject("r"));
        return quill::bench::Seconds([&] {
            for (quill::GameObject* o : roots) runtime.Destroy(*o);
            runtime.Step(1.0 / 60.0);
        });
    };
    quill::bench::Ratio ratio;
    for (auto _ : state) {
        // With the argument 1000 this destroys 10,000 roots, then 1,000, in the same runtime.
        const double large = destroyAll(small * 10);
        ratio.Add(large, destroyAll(small));
        state.SetIterationTime(large);
    }
    ratio.Report(state, "large_over_small");
}
BENCHMARK(BM_DestroyRootsGrowth)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
