/*
 * Casts the jet's sphere along the nozzle's forward axis and trims a particle system to the
 * distance of a hit.
 */
#include "game/enemies/StreamSweep.h"

#include <vector>

#include "engine/physics/Physics.h"

namespace game {

std::optional<quill::RaycastHit> StreamSweep::Sweep(const quill::Transform& nozzle) const {
    return quill::Physics::SphereCast(nozzle.Position(), radius, nozzle.Forward(), reach, layerMask, includeTriggers);
}

void StreamSweep::CutAt(quill::ParticleSystem& stream, const quill::Transform& nozzle, const quill::RaycastHit& hit) {
    const quill::Vec3 origin = nozzle.Position();
    const float cut = glm::distance(hit.point, origin);
    std::vector<quill::Particle> particles = stream.GetParticles();
    for (quill::Particle& p : particles) {
        // Distance is measured straight from the nozzle in every direction: with a hit 4 units
        // away, a particle at 5 is ended and one at exactly 4 stays.
        if (glm::distance(p.position, origin) <= cut) continue;
        p.remainingLifetime = 0.0f;
        p.velocity = quill::Vec3(0.0f);
        p.size = 0.0f;
    }
    stream.SetParticles(particles);
}

}  // namespace game
