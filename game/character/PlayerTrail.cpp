/*
 * Turns the object into a follower of the walking character once, on its first frame. A racing
 * level, or one without a character, ends the setup before anything is added or detached.
 */
#include "game/character/PlayerTrail.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/camera/FollowTarget.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PlayerTrail>("PlayerTrail");
}  // namespace

void PlayerTrail::OnFirstFrame() {
    PlayerCharacter* player = PlayerCharacter::Instance.Get();
    if (!player || GameManager::IsRacing()) return;
    FollowTarget* follow = GetGameObject().AddComponent<FollowTarget>();
    follow->m_speed = kFollowSpeed;
    follow->m_target = &player->GetGameObject();
    follow->m_followAfterDeath = true;
    follow->m_followOnYAxis = true;
    follow->m_offset = quill::Vec3(0.0f, kHeight, 0.0f);
    // Detached so the parent's own movement is not added to the follower's.
    GetTransform().SetParent(nullptr, true);
}

}  // namespace game
