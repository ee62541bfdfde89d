/*
 * Breaks a prop on the character's contact. Solid and trigger contacts both lead to Trigger, which
 * keeps Player-tagged objects and matches m_type against the character's dash; Break then plays
 * the effect, notifies listeners, reports to the mission and may deactivate the object. Break is
 * also a registered operation, and a direct call skips the tag and dash rules.
 */
#include "game/level/DestroyableObject.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/character/PlayerCharacter.h"
#include "game/level/ExplosionEffect.h"

namespace game {
namespace {
const bool kTypeEnum = quill::RegisterEnum<DestroyableObject::DestroyType>({
    {"All", DestroyableObject::DestroyType::All},
    {"OnlyTouch", DestroyableObject::DestroyType::OnlyTouch},
    {"OnlySpecial", DestroyableObject::DestroyType::OnlySpecial},
});

const bool kRegistered = quill::TypeRegistry::Register<DestroyableObject>("DestroyableObject", [](auto& t) {
    t.Field("m_type", &DestroyableObject::m_type);
    t.Field("m_missionObjectType", &DestroyableObject::m_missionObjectType);
    MissionStarHolder::DescribeStarFields(t);
    t.Field("m_destroyOnBreak", &DestroyableObject::m_destroyOnBreak);
    t.Field("m_explosionEffectPrefab", &DestroyableObject::m_explosionEffectPrefab);
    t.Field("m_explosionEffect", &DestroyableObject::m_explosionEffect);
    t.Field("m_activated", &DestroyableObject::m_activated);
    t.Operation("Initialize", &DestroyableObject::Initialize);
    t.Operation("ReportMissionProgress", &DestroyableObject::ReportMissionProgress);
    t.Operation("Trigger", &DestroyableObject::Trigger);
    t.Operation("Break", &DestroyableObject::Break);
});
}  // namespace

void DestroyableObject::OnFirstFrame() {
    // The instance is made ahead of time, so that Break only has to play it.
    m_explosionEffect = ExplosionEffect::SpawnFor(*this, m_explosionEffectPrefab);
    Initialize();
}

void DestroyableObject::Initialize() { InitializeStar(MissionType::Dash, m_missionObjectType, GetTransform()); }

// The collision's object is a pointer; Trigger returns if it is null.
void DestroyableObject::OnCollisionEnter(const quill::Collision& collision) { Trigger(collision.gameObject); }

void DestroyableObject::OnTriggerEnter(quill::Collider& other) { Trigger(&other.GetGameObject()); }

void DestroyableObject::Trigger(quill::GameObject* other) {
    if (!other || !other->CompareTag("Player")) return;
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    // Without a character this is false, so an OnlySpecial prop holds while All and OnlyTouch
    // still break.
    const bool dashing = player && player->InSpecial;
    // A dash into an OnlyTouch prop leaves it whole, as does a plain walk into an OnlySpecial one;
    // All ignores the dash.
    const bool breaks = m_type == DestroyType::All || (m_type == DestroyType::OnlyTouch && !dashing) ||
                        (m_type == DestroyType::OnlySpecial && dashing);
    if (breaks) Break();
}

void DestroyableObject::Break() {
    if (ExplosionEffect* effect = m_explosionEffect.Get()) effect->Play();
    if (OnDestroy.HasSubscribers()) OnDestroy.Raise();
    ReportMissionProgress();
    // Comes last, so the effect, the listeners and the report are all handled before the object is
    // deactivated.
    if (m_destroyOnBreak) GetGameObject().SetActive(false);
}

void DestroyableObject::ReportMissionProgress() {
    // Uses the type and subtype Initialize placed the star with; a mismatch would tie the star and
    // the report to different missions.
    ReportOnceIfStarred(m_activated, MissionType::Dash, m_missionObjectType);
}

}  // namespace game
