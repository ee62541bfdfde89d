// Times two pieces of work alternately inside one benchmark and reports their ratio as a counter.
// Expects each piece to be repeatable without set-up between calls; set-up goes outside the timed calls.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace quill::bench {

// Seconds spent in `work()`.
template <class F>
double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Accumulates the two timings of every iteration; the benchmark's own time is the measured piece's (manual
// time), the counter `name` is measured / reference over the whole run, so both see the same machine state.
class Ratio {
public:
    void Add(double measured, double reference) {
        m_measured += measured;
        m_reference += reference;
    }
    void Report(benchmark::State& state, const char* name) const {
        state.counters[name] = m_reference > 0.0 ? m_measured / m_reference : 0.0;
    }

private:
    double m_measured = 0.0;
    double m_reference = 0.0;
};

}  // namespace quill::bench
