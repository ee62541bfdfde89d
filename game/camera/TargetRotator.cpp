/*
 * Derives the wanted rotation from the line between character and target, not from where this
 * object stands, then blends toward it. Without a target or a character the object keeps its
 * rotation.
 */
#include "game/camera/TargetRotator.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "game/camera/LookDirection.h"
#include "game/character/PlayerCharacter.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<TargetRotator>("TargetRotator", [](auto& t) {
    t.Field("m_target", &TargetRotator::m_target);
    t.Field("m_active", &TargetRotator::m_active);
    t.Field("m_rotateSpeed", &TargetRotator::m_rotateSpeed);
});
}  // namespace

void TargetRotator::OnUpdate() {
    if (!m_active) return;
    const quill::GameObject* target = m_target.Get();
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    if (!target || !player) return;
    dir = target->GetTransform().Position() - player->GetGameObject().GetTransform().Position();
    // When both stand on the same spot the direction is zero, and the previous TargetRotation
    // stays the goal.
    TargetRotation = LookAlong(dir, TargetRotation);
    quill::Transform& self = GetTransform();
    const float t = static_cast<float>(quill::Time::SmoothDeltaTime()) * m_rotateSpeed;
    self.SetRotation(quill::Nlerp(self.Rotation(), TargetRotation, t));
}

}  // namespace game
