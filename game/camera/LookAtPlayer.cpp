/*
 * Looks the character up once, on the first frame, and from then on blends the object's rotation
 * toward it. If there is no character at that moment, m_target is left as it was.
 */
#include "game/camera/LookAtPlayer.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "game/camera/LookDirection.h"
#include "game/character/PlayerCharacter.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<LookAtPlayer>("LookAtPlayer", [](auto& t) {
    t.Field("m_speed", &LookAtPlayer::m_speed);
    t.Field("m_offset", &LookAtPlayer::m_offset);
    t.Field("m_active", &LookAtPlayer::m_active);
});
}  // namespace

void LookAtPlayer::OnFirstFrame() {
    if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) m_target = &player->GetGameObject();
}

void LookAtPlayer::OnAfterFrame() {
    if (!m_active) return;
    const quill::GameObject* target = m_target.Get();
    if (!target) return;
    quill::Transform& self = GetTransform();
    const quill::Vec3 direction = target->GetTransform().Position() + m_offset - self.Position();
    // Counts frames, not seconds: at normal game speed each frame covers 0.2 of the remaining
    // turn, at half speed 0.1.
    const float t = static_cast<float>(quill::Time::TimeScale()) * m_speed;
    self.SetRotation(quill::Nlerp(self.Rotation(), LookAlong(direction, self.Rotation()), t));
}

}  // namespace game
