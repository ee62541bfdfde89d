/*
 * Drives a pursuer along a spline and ends it in a crash or an explosion. InitializeFollow sets it
 * moving, then OnUpdate picks its speed anew each frame from the distance to the player. Die gives
 * up the follower for good and hands the body to physics, while Explode and StopMovement only
 * switch the following off. The movement code reaches the follower through Follower(), which is
 * empty after a crash, so those steps are then skipped. Both endings report a Defeat mission.
 */
#include "game/enemies/ChaserGeneric.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSetup.h"
#include "game/level/MissionStar.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ChaserGeneric>("ChaserGeneric", [](auto& t) {
    t.Field("splineFollower", &ChaserGeneric::splineFollower);
    t.Field("followSpeed", &ChaserGeneric::followSpeed);
    t.Field("chaserFollowAudio", &ChaserGeneric::chaserFollowAudio);
    t.Field("chaserCrashAudio", &ChaserGeneric::chaserCrashAudio);
    t.Field("chaserAudioSource", &ChaserGeneric::chaserAudioSource);
    t.Field("chaserRigid", &ChaserGeneric::chaserRigid);
    t.Field("crashTriggerEvent", &ChaserGeneric::crashTriggerEvent);
    t.Field("collectableItemMaxAmount", &ChaserGeneric::collectableItemMaxAmount);
    t.Field("stayAliveAtEnd", &ChaserGeneric::stayAliveAtEnd);
    t.Field("chaserDeathCollider", &ChaserGeneric::chaserDeathCollider);
    t.Field("explosionParticles", &ChaserGeneric::explosionParticles);
    t.Field("explosionAudioClip", &ChaserGeneric::explosionAudioClip);
    t.Field("ObjectsTohideOnExplosion", &ChaserGeneric::ObjectsTohideOnExplosion);
    t.Field("m_missionDefeatType", &ChaserGeneric::m_missionDefeatType);
    t.Field("defaultFollowAnim", &ChaserGeneric::defaultFollowAnim);
    t.Field("stopMovementAnim", &ChaserGeneric::stopMovementAnim);
    t.Field("chaserAnimation", &ChaserGeneric::chaserAnimation);
    t.Operation("InitializeFollow", &ChaserGeneric::InitializeFollow);
    t.Operation("Die", &ChaserGeneric::Die);
    t.Operation("CollectItem", &ChaserGeneric::CollectItem);
    t.Operation("Explode", &ChaserGeneric::Explode);
    t.Operation("StopMovement", &ChaserGeneric::StopMovement);
    t.Operation("ContinueMovement", &ChaserGeneric::ContinueMovement);
});

// Returns the first problem found, or nothing. A follower on the chaser's own object or one
// assigned in the field will do. The content check and OnEnable share this test, so both give the
// same message.
std::optional<level_setup::Problem> SetupProblem(const ChaserGeneric& c) {
    if (!c.GetGameObject().GetComponent<quill::SplineFollower>() && !c.splineFollower.Get())
        return level_setup::Problem{"ChaserGeneric.splineFollower",
                                    "ChaserGeneric needs a SplineFollower on its object, and there is none"};
    if (!c.crashTriggerEvent.Get())
        return level_setup::Problem{"ChaserGeneric.crashTriggerEvent",
                                    "ChaserGeneric needs a crashTriggerEvent (a TriggerEvent fired when it crashes)"};
    return std::nullopt;
}
const bool kChecked = level_setup::CheckContent<ChaserGeneric>(&SetupProblem);

void ReportDefeat(MissionSubType type) { ReportMissionObjectProgress(MissionType::Defeat, type); }
}  // namespace

// Hides the follower as soon as m_crashed is set, whatever the reference still holds, so callers
// need only a null test.
quill::SplineFollower* ChaserGeneric::Follower() const { return m_crashed ? nullptr : splineFollower.Get(); }

void ChaserGeneric::OnEnable() {
    // Die destroys the follower, so a crashed chaser that is enabled again must neither look for
    // one nor report it missing.
    if (!m_crashed) {
        // A follower on the same object takes precedence over the one set in the content.
        if (quill::SplineFollower* own = GetGameObject().GetComponent<quill::SplineFollower>()) splineFollower = own;
        else level_setup::Accept(SetupProblem(*this), GetGameObject());
    }
    if (quill::SplineFollower* follower = Follower())
        m_endConnection = follower->OnEndReached.Subscribe(this, &ChaserGeneric::OnEndReached);
    m_reviveConnection = GameManager::OnRevive.Subscribe(this, &ChaserGeneric::OnRevive);
}

void ChaserGeneric::OnDisable() {
    m_endConnection.Disconnect();
    m_reviveConnection.Disconnect();
}

// Plays a clip on the chaser's single source, so a new clip replaces the one before it: the crash
// sound cuts off the follow loop. An invalid clip returns early and leaves the current sound
// running.
void ChaserGeneric::PlayOn(const AudioClipData& clip, bool loop) {
    if (!clip.IsValid()) return;
    quill::AudioSource* source = chaserAudioSource.Get();
    if (!source) {
        // With no source assigned, AudioManager starts the sound and the source it returns is
        // kept, so the next call can reuse it.
        if (AudioManager* audio = AudioManager::Instance.Get())
            chaserAudioSource = audio->PlaySFX(clip, &GetGameObject(), loop);
        return;
    }
    source->Stop();
    source->clip = clip.Clip;
    source->volume = clip.Volume;
    source->loop = loop;
    source->Play();
}

void ChaserGeneric::InitializeFollow() {
    if (!chaserRigid.Get()) chaserRigid = GetGameObject().GetComponent<quill::Rigidbody>();
    if (quill::SplineFollower* follower = Follower()) {
        follower->SetSpeed(followSpeed);
        follower->SetFollow(true);
    }
    PlayOn(chaserFollowAudio, true);
}

void ChaserGeneric::OnUpdate() {
    // A crashed pursuer has no path any more: nothing to drive.
    quill::SplineFollower* follower = Follower();
    if (!follower) return;
    // The speed is zeroed in every frame of the level end, because following itself is still
    // switched on.
    if (GameManager::CurrentState() == GameState::LevelEnd) {
        follower->SetSpeed(0.0f);
        return;
    }
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    // Without a player this is false and the chaser keeps its normal speed. A distance of exactly
    // kCatchUpDistance also counts as near.
    const bool far = player && glm::distance(player->GetTransform().Position(), GetTransform().Position()) >
                                   kCatchUpDistance;
    follower->SetSpeed(far ? kCatchUpSpeed : followSpeed);
}

void ChaserGeneric::OnRevive() {
    // Resets the position on the path only; a crashed chaser has no follower and stays where it
    // fell.
    if (quill::SplineFollower* follower = Follower()) follower->SetPercent(-0.1f);
}

void ChaserGeneric::OnEndReached() {
    // With stayAliveAtEnd set, reaching the end of the path changes nothing here.
    if (!stayAliveAtEnd) Die();
}

void ChaserGeneric::Die() {
    // This has to come before m_crashed is set, since Follower() returns null from then on and the
    // follower would be neither stopped nor destroyed.
    if (quill::SplineFollower* follower = Follower()) {
        follower->SetFollow(false);
        follower->Destroy();
    }
    m_endConnection.Disconnect();
    m_crashed = true;
    // The body stops being kinematic only after the follower has let go, so physics and the path
    // don't both move it.
    if (quill::Rigidbody* body = chaserRigid.Get()) body->SetKinematic(false);
    // PlayOn does nothing for an invalid crash clip, so the follow loop is stopped separately.
    if (quill::AudioSource* source = chaserAudioSource.Get()) source->Stop();
    PlayOn(chaserCrashAudio, false);
    if (TriggerEvent* crash = crashTriggerEvent.Get()) crash->Trigger();
    ReportDefeat(m_missionDefeatType);
}

void ChaserGeneric::CollectItem() {
    ++collectableItemAmount;
    // The test is for equality, so the explosion comes once, as the count reaches the maximum:
    // with a maximum of 3 it happens on going from 2 to 3, and a further item makes 4 and does
    // nothing more.
    if (collectableItemAmount == collectableItemMaxAmount) Explode();
}

void ChaserGeneric::Explode() {
    // Unlike Die, this keeps the follower and leaves m_crashed false; the chaser stops on its path
    // and its body is not released to physics.
    if (quill::SplineFollower* follower = Follower()) follower->SetFollow(false);
    if (quill::Animation* animation = chaserAnimation.Get()) animation->Stop();
    for (const auto& p : explosionParticles)
        if (quill::ParticleSystem* ps = p.Get()) ps->Play();
    AudioManager* audio = AudioManager::Instance.Get();
    if (audio && explosionAudioClip.IsValid()) audio->PlaySFX(explosionAudioClip, GetTransform().Position());
    if (quill::Collider* c = chaserDeathCollider.Get()) c->SetEnabled(false);
    quill::SetActive(ObjectsTohideOnExplosion, false);
    if (quill::AudioSource* source = chaserAudioSource.Get()) source->Stop();
    // The explosion sound starts a second time on purpose (a louder blast).
    if (audio && explosionAudioClip.IsValid()) audio->PlaySFX(explosionAudioClip, GetTransform().Position());
    ReportDefeat(m_missionDefeatType);
}

// A pause that ContinueMovement undoes: collider, following and animation are switched together.
// The sound is not touched, so the follow loop plays on.
void ChaserGeneric::StopMovement() {
    if (quill::Collider* c = chaserDeathCollider.Get()) c->SetEnabled(false);
    if (quill::SplineFollower* follower = Follower()) follower->SetFollow(false);
    if (quill::Animation* animation = chaserAnimation.Get(); animation && !stopMovementAnim.Empty())
        animation->Play(stopMovementAnim.Name());
}

void ChaserGeneric::ContinueMovement() {
    if (quill::Collider* c = chaserDeathCollider.Get()) c->SetEnabled(true);
    // No speed needs restoring, because OnUpdate sets it every frame, even while following is off.
    if (quill::SplineFollower* follower = Follower()) follower->SetFollow(true);
    if (quill::Animation* animation = chaserAnimation.Get(); animation && !defaultFollowAnim.Empty())
        animation->Play(defaultFollowAnim.Name());
}

}  // namespace game
