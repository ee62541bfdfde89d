// The per-runtime list of particle systems and the frame stage (Animation, after the animation players) that
// advances every enabled one on an active object by the scaled frame time.
#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace quill {

class ParticleSystem;
class Runtime;

class ParticleSimulation {
public:
    static ParticleSimulation* Of(Runtime& runtime);

    void Add(ParticleSystem& system);
    void Advance(float dt);
    size_t Count() const { return m_systems.size(); }

private:
    std::vector<Ref<ParticleSystem>> m_systems;
};

}  // namespace quill
