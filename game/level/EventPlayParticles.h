// A callback-list target that starts a list of particle systems. Expects nothing; systems gone are skipped.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class EventPlayParticles : public quill::Component {
public:
    std::vector<quill::Ref<quill::ParticleSystem>> m_particles;

    void Activate();
};

}  // namespace game
