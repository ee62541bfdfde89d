/*
 * Eases an object toward a target by a share of the remaining distance each frame, so it moves
 * fast when far away and slows as it closes in. The target can come from content, from code or
 * from the player on creation, and the game state decides whether following runs.
 */
#include "game/camera/FollowTarget.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<FollowTarget>("FollowTarget", [](auto& t) {
    t.Field("m_speed", &FollowTarget::m_speed);
    t.Field("m_target", &FollowTarget::m_target);
    t.Field("m_forceSetPlayerAsTarget", &FollowTarget::m_forceSetPlayerAsTarget);
    t.Field("m_followAfterDeath", &FollowTarget::m_followAfterDeath);
    t.Field("m_followOnYAxis", &FollowTarget::m_followOnYAxis);
    t.Field("m_offset", &FollowTarget::m_offset);
    t.Field("m_unparentOnStart", &FollowTarget::m_unparentOnStart);
    t.Field("m_userForcedY", &FollowTarget::m_userForcedY);
    t.Field("m_forceYTo", &FollowTarget::m_forceYTo);
    t.Field("m_enabled", &FollowTarget::m_enabled);
});

// Any other state, such as a cutscene, holds the follower still unless m_followAfterDeath is set.
// Without a game manager the level counts as not followed.
bool LevelIsFollowed() {
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm) return false;
    return gm->GameState == GameState::Ingame || gm->GameState == GameState::WaitingForStart;
}
}  // namespace

void FollowTarget::OnCreate() {
    if (m_forceSetPlayerAsTarget) {
        // If no player exists yet, m_target keeps the value it had.
        if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) m_target = &player->GetGameObject();
    }
    if (m_unparentOnStart) GetTransform().SetParent(nullptr, true);
}

void FollowTarget::OnUpdate() {
    const quill::GameObject* target = m_target.Get();
    // WasSet tells a destroyed target from one never assigned: the first ends the follower, the
    // second just leaves it waiting. This comes before the m_enabled test, so a disabled follower
    // is removed too.
    if (!target) {
        // A follower whose target was destroyed has nothing left to follow.
        if (m_target.WasSet() && !GetGameObject().IsDestroyPending()) GetRuntime().Destroy(GetGameObject());
        return;
    }
    if (!m_enabled || !(LevelIsFollowed() || m_followAfterDeath)) return;

    quill::Transform& self = GetTransform();
    const quill::Vec3 goal = target->GetTransform().Position() + m_offset;
    // The clamp prevents overshoot on long frames: speed 3.25 at 0.02 s gives 0.065, but at 0.5 s
    // it would give 1.625 and is cut to 1, landing exactly on the goal.
    const float f = quill::Clamp01(m_speed * static_cast<float>(quill::Time::DeltaTime()));
    quill::Vec3 p = self.Position();
    p.x += (goal.x - p.x) * f;
    p.z += (goal.z - p.z) * f;
    if (m_followOnYAxis) p.y += (goal.y - p.y) * f;
    // Comes last so that the forced height wins over following on y. With both flags off, the
    // follower keeps its own height.
    if (m_userForcedY) p.y = m_forceYTo;
    self.SetPosition(p);
}

}  // namespace game
