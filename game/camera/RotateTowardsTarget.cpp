/*
 * Copies the target's orientation gradually: each frame blends the object's world rotation part of
 * the way to the target's. It waits for Initialize, which the first frame calls unless
 * m_initializeOnStart is cleared.
 */
#include "game/camera/RotateTowardsTarget.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RotateTowardsTarget>("RotateTowardsTarget", [](auto& t) {
    t.Field("m_initializeOnStart", &RotateTowardsTarget::m_initializeOnStart);
    t.Field("m_speed", &RotateTowardsTarget::m_speed);
    t.Field("m_target", &RotateTowardsTarget::m_target);
    t.Operation("Initialize", &RotateTowardsTarget::Initialize);
});
}  // namespace

void RotateTowardsTarget::OnFirstFrame() {
    if (m_initializeOnStart) Initialize();
}

void RotateTowardsTarget::OnUpdate() {
    if (!m_initialized) return;
    const quill::GameObject* target = m_target.Get();
    if (!target) return;
    quill::Transform& self = GetTransform();
    // At speed 15 a frame of 1/60 s covers a quarter of the remaining turn.
    const float t = m_speed * static_cast<float>(quill::Time::DeltaTime());
    self.SetRotation(quill::Nlerp(self.Rotation(), target->GetTransform().Rotation(), t));
}

}  // namespace game
