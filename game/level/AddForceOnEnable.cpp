/*
 * Pushes a body once per enabling, choosing between a random direction and a configured one turned
 * by this object's transform. The push adds to whatever velocity the body already has, and an
 * unset body makes it a no-op.
 */
#include "game/level/AddForceOnEnable.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<AddForceOnEnable>("AddForceOnEnable", [](auto& t) {
    t.Field("m_rigidBody", &AddForceOnEnable::m_rigidBody);
    t.Field("m_AddRandomForce", &AddForceOnEnable::m_AddRandomForce);
    t.Field("m_forceStrength", &AddForceOnEnable::m_forceStrength);
    t.Field("m_forceDirection", &AddForceOnEnable::m_forceDirection);
});
}  // namespace

void AddForceOnEnable::OnEnable() {
    quill::Rigidbody* rb = m_rigidBody.Get();
    if (!rb) return;
    // Neither direction is normalised, so its length scales the kick. A random one lies in a cube,
    // from almost zero up to about 1.73 long at a corner; a configured (0, 2, 0) with strength 5
    // gives an unrotated, unscaled object an impulse of 10.
    const quill::Vec3 direction =
        m_AddRandomForce ? quill::Vec3(quill::Random::Range(-1.0f, 1.0f), quill::Random::Range(-1.0f, 1.0f),
                                       quill::Random::Range(-1.0f, 1.0f))
                         : GetTransform().TransformDirection(m_forceDirection);
    rb->AddForce(direction * m_forceStrength, quill::ForceMode::Impulse);
}

}  // namespace game
