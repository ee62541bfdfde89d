/*
 * Drives an object forward frame by frame until its world z reaches a limit. Initialize sets the
 * flag that lets OnUpdate move the object; at the limit OnUpdate hands over to Finish, which sets
 * m_isFinished, and from then on updates and revives return at once. The revive event is
 * subscribed only between OnEnable and OnDisable.
 */
#include "game/racing/CarFollower.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CarFollower>("CarFollower", [](auto& t) {
    t.Field("m_audioSource", &CarFollower::m_audioSource);
    t.Field("m_movingObject", &CarFollower::m_movingObject);
    t.Field("m_animation", &CarFollower::m_animation);
    t.Field("m_endDistance", &CarFollower::m_endDistance);
    t.Field("m_speed", &CarFollower::m_speed);
    t.Field("m_hasBeenInitialized", &CarFollower::m_hasBeenInitialized);
    t.Field("m_isFinished", &CarFollower::m_isFinished);
    t.Operation("Initialize", &CarFollower::Initialize);
    t.Operation("OnRevive", &CarFollower::OnRevive);
});
}  // namespace

void CarFollower::OnEnable() { m_reviveConnection = GameManager::OnRevive.Subscribe(this, &CarFollower::OnRevive); }

void CarFollower::OnDisable() { m_reviveConnection.Disconnect(); }

void CarFollower::Initialize() {
    if (quill::AudioSource* audio = m_audioSource.Get()) audio->Play();
    m_hasBeenInitialized = true;
}

void CarFollower::OnUpdate() {
    if (!m_hasBeenInitialized || m_isFinished) return;
    quill::GameObject* moving = m_movingObject.Get();
    if (!moving) return;
    quill::Transform& t = moving->GetTransform();
    // The step is scaled by frame time, so m_speed is in units per second: 10 at a 0.02 s frame
    // moves 0.2. Only z is compared, so the object must head toward larger z to finish.
    if (t.Position().z < m_endDistance) t.Translate(t.Forward() * (m_speed * static_cast<float>(quill::Time::DeltaTime())));
    else Finish();
}

void CarFollower::Finish() {
    m_hasBeenInitialized = false;
    m_isFinished = true;
    if (quill::AudioSource* audio = m_audioSource.Get()) audio->Stop();
    if (quill::Animation* animation = m_animation.Get()) animation->Stop();
}

void CarFollower::OnRevive() {
    if (m_isFinished) return;
    quill::GameObject* moving = m_movingObject.Get();
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    if (!moving || !player) return;
    const quill::Vec3 p = player->GetTransform().Position();
    // A character at z 100 puts the object at z 70. The running flag stays as it is, so a drive
    // under way goes on from there.
    moving->GetTransform().SetPosition({p.x, p.y, p.z - kReviveDistanceBehind});
}

}  // namespace game
