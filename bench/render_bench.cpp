// Cost of the render module's per-frame work headless.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/ParticleSystem.h"

namespace {

// --- particles ----------------------------------------------------------------------------------------------

// `systems` looping systems kept full at `perSystem` particles: each frame some die and are replaced, so the
// measure covers emission (shape, random start values) as well as integration.
struct ParticleScene {
    // Declared first, so the runtime exists before the constructor body creates objects in it;
    // callers step or query this same instance.
    quill::Runtime runtime;
    // Counted once, after the warm-up, and not refreshed while timing; the per-particle figures
    // rest on the population holding steady.
    int live = 0;

    ParticleScene(int systems, int perSystem) {
        quill::Log::SetEcho(false);
        // A fixed seed makes the random start values repeat, so that runs stay comparable.
        quill::Random::Seed(7);
        {
            quill::Runtime::BuildScope build(runtime);
            for (int i = 0; i < systems; ++i) {
                auto* ps = quill::GameObject::Create("Effect")->AddComponent<quill::ParticleSystem>();
                ps->maxParticles = perSystem;
                ps->startLifetime = quill::MinMaxFloat(1.0f, 2.0f);
                ps->startSpeed = quill::MinMaxFloat(1.0f, 3.0f);
                ps->startSize = quill::MinMaxFloat(0.1f, 0.3f);
                ps->startColor = quill::MinMaxColor(quill::Color::White, quill::Color::Yellow);
                // Demand has to exceed the cap for a system to stay full: at 100 particles this
                // asks for 200 a second, which with a mean lifetime of 1.5 s would sustain about
                // 300.
                ps->emissionRate = static_cast<float>(perSystem) * 2.0f;
                ps->gravityModifier = 0.5f;
                ps->shape.type = quill::ParticleShapeType::Sphere;
                ps->simulationSpace = quill::ParticleSimulationSpace::World;
                ps->GetTransform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
            }
        }
        // 120 steps are 2 s, the longest lifetime, so the first particles have begun dying and
        // being replaced before anything is counted or timed.
        for (int i = 0; i < 120; ++i) runtime.Step(1.0 / 60.0);
        for (auto* ps : runtime.FindAll<quill::ParticleSystem>()) live += ps->ParticleCount();
    }
};

void BM_ParticleStage(benchmark::State& state) {
    ParticleScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Advancing the simulation directly leaves the rest of the frame out of the timing.
    quill::ParticleSimulation* sim = quill::ParticleSimulation::Of(scene.runtime);
    for (auto _ : state) sim->Advance(1.0f / 60.0f);
    state.counters["particles"] = scene.live;
    // Rate and invert together give seconds per particle per step: 1000 iterations over 5000
    // particles in 0.5 s come to 100 ns.
    state.counters["time_per_particle"] = benchmark::Counter(static_cast<double>(state.iterations()) * scene.live,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 50 systems of 100 particles, so at most 5000 live.
BENCHMARK(BM_ParticleStage)->Args({50, 100})->Unit(benchmark::kMicrosecond);

// The same, as a whole headless frame (the frame loop and the null renderer included).
void BM_FrameWithParticleSystems(benchmark::State& state) {
    ParticleScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) scene.runtime.Step(1.0 / 60.0);
    state.counters["particles"] = scene.live;
    // Same formula as in BM_ParticleStage, so the difference between the two is what the rest of
    // the frame adds per particle.
    state.counters["time_per_particle"] = benchmark::Counter(static_cast<double>(state.iterations()) * scene.live,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithParticleSystems)->Args({50, 100})->Unit(benchmark::kMicrosecond);

}  // namespace
