// Cost of draining a dense input backlog: presses and releases on one pointer and one key all due at once, so
// that each sample can apply only one edge per channel and the rest waits. Linear in the backlog when a sample
// touches only the channels' heads; quadratic when it re-queues the whole backlog every frame.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace {

void BM_DrainDenseBacklog(benchmark::State& state) {
    quill::Log::SetEcho(false);
    const int presses = static_cast<int>(state.range(0));
    for (auto _ : state) {
        quill::InputState input;
        for (int i = 0; i < presses; ++i) {
            input.Queue(quill::InputEvent::PointerDown(1.0f, 2.0f));
            input.Queue(quill::InputEvent::PointerMove(3.0f, 4.0f));
            input.Queue(quill::InputEvent::PointerUp(3.0f, 4.0f));
            input.Queue(quill::InputEvent::KeyDown("Y"));
            input.Queue(quill::InputEvent::KeyUp("Y"));
        }
        int samples = 0;
        do {
            input.Sample();
            ++samples;
        } while (input.PointerHeld() || input.KeyHeld("Y") || samples < 2 * presses + 2);
        benchmark::DoNotOptimize(samples);
    }
    state.SetComplexityN(presses);
    state.SetItemsProcessed(state.iterations() * presses * 5);
}
BENCHMARK(BM_DrainDenseBacklog)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
