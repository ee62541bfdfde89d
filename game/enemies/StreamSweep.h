// The sweep shared by the machines that spray a deadly jet: a sphere moved from the nozzle along its forward axis,
// and the jet's particles cut off beyond a solid hit so that the stream visibly ends there. Expects the nozzle's
// transform; the particle system is optional.
#pragma once

#include <optional>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"

namespace game {

struct StreamSweep {
    float radius = 0.5f;
    float reach = 50.0f;
    unsigned layerMask = 0;
    bool includeTriggers = false;

    // The first collider on the jet's line, if any.
    std::optional<quill::RaycastHit> Sweep(const quill::Transform& nozzle) const;
    // Ends every live particle of `stream` farther from the nozzle than `hit`: no lifetime left, no velocity, no
    // size; the particles are written back.
    static void CutAt(quill::ParticleSystem& stream, const quill::Transform& nozzle, const quill::RaycastHit& hit);
};

}  // namespace game
