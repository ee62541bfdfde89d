#include "engine/render/ParticleSimulation.h"

#include <algorithm>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/render/ParticleSystem.h"

namespace quill {

ParticleSimulation* ParticleSimulation::Of(Runtime& runtime) { return runtime.Service<ParticleSimulation>(); }

void ParticleSimulation::Add(ParticleSystem& system) { m_systems.emplace_back(&system); }

void ParticleSimulation::Advance(float dt) {
    // Systems added while this runs start next frame.
    const size_t count = m_systems.size();
    bool dead = false;
    for (size_t i = 0; i < count; ++i) {
        ParticleSystem* s = m_systems[i].Get();
        if (!s) {
            dead = true;
            continue;
        }
        if (s->IsActiveAndEnabled() && !s->IsDestroyPending()) s->Simulate(dt);
    }
    if (dead) std::erase_if(m_systems, [](const Ref<ParticleSystem>& r) { return !r; });
}

namespace {
void Install(Runtime& runtime) {
    ParticleSimulation& sim = runtime.AddService(std::make_unique<ParticleSimulation>());
    Runtime* r = &runtime;
    runtime.AddStageHook(FrameStage::Animation, [&sim, r] { sim.Advance(static_cast<float>(r->GetTime().deltaTime)); });
}
// After the animation players (300), so an effect started by a keyframe emits in the same frame.
const bool kInstalled = RuntimeModule::Register("particles", 320, Install);
}  // namespace

}  // namespace quill
