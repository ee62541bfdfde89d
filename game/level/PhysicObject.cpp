/*
 * Turns collisions into visible changes, sound, a push and mission progress. The first frame
 * starts Setup, which records the start pose, waits, opens the m_canAct gate and places the star.
 * Each collision that passes the gate applies the hide and show lists; a touch by the character
 * goes on through Collide, while other bodies only cause a sound and, when fast enough, progress.
 * A sound closes the same gate for a while through SoundDelay, so m_canAct limits the whole
 * reaction and not just the audio.
 */
#include "game/level/PhysicObject.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PhysicObject>("PhysicObject", [](auto& t) {
    t.Field("m_rewindOnRevive", &PhysicObject::m_rewindOnRevive);
    t.Field("m_objectsToHideOnCollision", &PhysicObject::m_objectsToHideOnCollision);
    t.Field("m_objectsToShowOnCollision", &PhysicObject::m_objectsToShowOnCollision);
    t.Field("m_impactMultiplier", &PhysicObject::m_impactMultiplier);
    t.Field("m_collisionAudio", &PhysicObject::m_collisionAudio);
    t.Field("m_minDelayBetweenAudioClips", &PhysicObject::m_minDelayBetweenAudioClips);
    t.Field("m_missionObjectType", &PhysicObject::m_missionObjectType);
    // The star fields belong to the MissionStarHolder base, which describes them itself.
    MissionStarHolder::DescribeStarFields(t);
    t.Field("m_unparentTransformsOnCollision", &PhysicObject::m_unparentTransformsOnCollision);
    t.Field("m_customEventsOnCollision", &PhysicObject::m_customEventsOnCollision);
    t.Field("m_rb", &PhysicObject::m_rb);
    t.Field("m_canAct", &PhysicObject::m_canAct);
    t.Field("m_startPos", &PhysicObject::m_startPos);
    t.Field("m_startRot", &PhysicObject::m_startRot);
    t.Field("m_activated", &PhysicObject::m_activated);
    t.Operation("Initialize", &PhysicObject::Initialize);
    t.Operation("ReportMissionProgress", &PhysicObject::ReportMissionProgress);
    t.Operation("TriggerCollision", &PhysicObject::TriggerCollision);
    t.Operation("AddImpulse", &PhysicObject::AddImpulse);
    t.Operation("StartCustomEvents", &PhysicObject::StartCustomEvents);
    t.Operation("OnRevive", &PhysicObject::OnRevive);
});

}  // namespace

void PhysicObject::OnEnable() {
    // The flag is read on enabling only, so setting it later has no effect until the component is
    // enabled again.
    if (m_rewindOnRevive) m_reviveConnection = GameManager::OnRevive.Subscribe(this, &PhysicObject::OnRevive);
}

void PhysicObject::OnDisable() { m_reviveConnection.Disconnect(); }

void PhysicObject::OnFirstFrame() { StartRoutine(Setup()); }

quill::Routine PhysicObject::Setup() {
    m_rb = GetGameObject().GetComponent<quill::Rigidbody>();
    if (!m_rb) quill::Log::Error("Couldn't find Rigidbody on " + GetGameObject().Path());
    // The pose is taken before the wait, so a rewind returns the prop to where it stood on its
    // first frame, not to where it settled 0.2 seconds later.
    m_startPos = GetTransform().Position();
    m_startRot = GetTransform().Rotation();
    co_await quill::Seconds{kStartDelay};
    m_canAct = true;
    Initialize();
}

// ReportMissionProgress passes the same mission type and subtype; the two calls must stay in step,
// or the star and the progress would belong to different missions.
void PhysicObject::Initialize() { InitializeStar(MissionType::Physics, m_missionObjectType, GetTransform()); }

void PhysicObject::OnCollisionEnter(const quill::Collision& collision) {
    if (!m_canAct) return;
    TriggerCollision();
    if (collision.gameObject && collision.gameObject->CompareTag("Player")) Collide(collision);
    else PlayRandomAudioClip(collision, false);
    // The comparison is strict: a relative speed of 3.0 doesn't count, 3.1 does. After a touch by
    // the character Collide has reported already, at whatever speed, and m_activated keeps this
    // from being a second report.
    if (glm::length(collision.relativeVelocity) > kCountingSpeed) ReportMissionProgress();
}

void PhysicObject::TriggerCollision() {
    quill::SetActive(m_objectsToHideOnCollision, false);
    quill::SetActive(m_objectsToShowOnCollision, true);
}

void PhysicObject::Collide(const quill::Collision& collision) {
    // Detaching comes before the impulse, so these objects don't follow the prop when it is pushed
    // away. Entries whose target is gone are skipped.
    for (const auto& o : m_unparentTransformsOnCollision)
        if (quill::GameObject* object = o.Get()) object->GetTransform().SetParent(nullptr, true);
    ReportMissionProgress();
    StartCustomEvents();
    PlayRandomAudioClip(collision, true);
    AddImpulse();
}

void PhysicObject::ReportMissionProgress() {
    ReportOnceIfStarred(m_activated, MissionType::Physics, m_missionObjectType);
}

void PhysicObject::StartCustomEvents() { m_customEventsOnCollision.Invoke(); }

void PhysicObject::PlayRandomAudioClip(const quill::Collision& collision, bool ignoreVelocity) {
    (void)ignoreVelocity;  // every collision sounds alike, however hard
    // A prop without sounds returns before the delay is started, so its gate stays open and it
    // reacts to every collision.
    if (m_collisionAudio.Sets.empty() || !m_canAct) return;
    PlayAudioClip(glm::length(collision.relativeVelocity));
}

void PhysicObject::PlayAudioClip(float speed) {
    (void)speed;
    if (AudioManager* audio = AudioManager::Instance.Get())
        if (std::optional<AudioClipData> clip = m_collisionAudio.GetRandomClipSet())
            audio->PlaySFX(*clip, GetTransform().Position());
    // The hide list or a custom event may have switched this very prop off by now. No delay is
    // started then, and m_canAct keeps its value.
    if (!GetGameObject().ActiveInHierarchy()) return;
    // The delay runs even when no clip was drawn or no AudioManager exists.
    m_soundDelay.Restart(*this, SoundDelay());
}

quill::Routine PhysicObject::SoundDelay() {
    m_canAct = false;
    co_await quill::Seconds{m_minDelayBetweenAudioClips};
    m_canAct = true;
}

void PhysicObject::AddImpulse() {
    quill::Rigidbody* rb = m_rb.Get();
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    if (!rb || !player) return;
    // Only the direction counts, not the distance: a prop 2 units along x from the character with
    // a multiplier of 3 gets the impulse (3, 0, 0), and so does one 5 units away.
    const quill::Vec3 away = GetTransform().Position() - player->GetTransform().Position();
    // Two bodies at one point push nowhere.
    const quill::Vec3 impulse = quill::NormalizeOr(away) * m_impactMultiplier;
    if (impulse != quill::Vec3(0.0f)) rb->AddForce(impulse, quill::ForceMode::Impulse);
}

void PhysicObject::OnRevive() {
    if (quill::Rigidbody* rb = m_rb.Get()) {
        // With a body the pose is set through it and its velocity cleared, so the prop doesn't
        // keep flying from its start position. m_activated stays set, so a rewound prop isn't
        // counted again.
        rb->Teleport(m_startPos, m_startRot);
        rb->SetVelocity(quill::Vec3(0.0f));
    } else {
        GetTransform().SetPositionAndRotation(m_startPos, m_startRot);
    }
    quill::SetActive(m_objectsToHideOnCollision, true);
    quill::SetActive(m_objectsToShowOnCollision, false);
}

}  // namespace game
