/*
 * Chases a target over the navigation mesh, takes hits and dies. OnFirstFrame gathers the agent,
 * hit points and home position; InitializeChase then starts the chase. From there OnUpdate, or
 * ExternalTarget after it, writes m_destination, and UpdatePath hands that to the agent at
 * intervals. m_active decides whether the agent runs and m_isChasing whether movement clips are
 * chosen. GetHit leads into GetHitSequence, which clears both flags for a pause, or into
 * DieSequence, which clears them for good.
 */
#include "game/enemies/EnemyFollower.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EnemyFollower>("EnemyFollower", [](auto& t) {
    t.Field("m_initializeOnStart", &EnemyFollower::m_initializeOnStart);
    t.Field("m_chaseTarget", &EnemyFollower::m_chaseTarget);
    t.Field("m_useRevive", &EnemyFollower::m_useRevive);
    t.Field("m_speed", &EnemyFollower::m_speed);
    t.Field("m_useDistanceChasing", &EnemyFollower::m_useDistanceChasing);
    t.Field("m_chaseDistance", &EnemyFollower::m_chaseDistance);
    t.Field("m_useSpeedUp", &EnemyFollower::m_useSpeedUp);
    t.Field("m_speedUpDistance", &EnemyFollower::m_speedUpDistance);
    t.Field("m_speedMultiplier", &EnemyFollower::m_speedMultiplier);
    t.Field("m_hitpointData", &EnemyFollower::m_hitpointData);
    t.Field("m_delayOnHit", &EnemyFollower::m_delayOnHit);
    t.Field("m_destroyObstaclesOnCollect", &EnemyFollower::m_destroyObstaclesOnCollect);
    t.Field("m_obstacles", &EnemyFollower::m_obstacles);
    t.Field("m_disableObjectsOnDeath", &EnemyFollower::m_disableObjectsOnDeath);
    t.Field("m_idleAudio", &EnemyFollower::m_idleAudio);
    t.Field("m_followerAudio", &EnemyFollower::m_followerAudio);
    t.Field("m_animParent", &EnemyFollower::m_animParent);
    t.Field("m_clipIdle", &EnemyFollower::m_clipIdle);
    t.Field("m_clipFollow", &EnemyFollower::m_clipFollow);
    t.Field("m_clipGetHit", &EnemyFollower::m_clipGetHit);
    t.Field("m_clipDie", &EnemyFollower::m_clipDie);
    t.Field("m_customEventOnDeath", &EnemyFollower::m_customEventOnDeath);
    t.Field("m_pathUpdateInterval", &EnemyFollower::m_pathUpdateInterval);
    t.Field("m_maxDistanceToPlayerToSaveRevivePoint", &EnemyFollower::m_maxDistanceToPlayerToSaveRevivePoint);
    t.Field("m_moveCheckInterval", &EnemyFollower::m_moveCheckInterval);
    t.Operation("InitializeChase", &EnemyFollower::InitializeChase);
    t.Operation("GetHit", &EnemyFollower::GetHit);
    t.Operation("SetTargetExternally", &EnemyFollower::SetTargetExternally);
    t.Operation("ResetTargetToOrigin", &EnemyFollower::ResetTargetToOrigin);
    t.Operation("SetActive", &EnemyFollower::SetActive);
    t.Operation("SetNewSpeedValues", &EnemyFollower::SetNewSpeedValues);
    t.Operation("SetSpeed", &EnemyFollower::SetSpeed);
});

quill::GameObject* CharacterObject() {
    PlayerCharacter* player = PlayerCharacter::Instance.Get();
    return player ? &player->GetGameObject() : nullptr;
}

void StopSource(const quill::Ref<quill::AudioSource>& source) {
    if (quill::AudioSource* s = source.Get()) s->Stop();
}
// OnUpdate calls this every frame, so the IsPlaying check keeps a sound that is already running
// from being started again.
void ResumeSource(const quill::Ref<quill::AudioSource>& source) {
    if (quill::AudioSource* s = source.Get(); s && !s->IsPlaying()) s->Play();
}
}  // namespace

// Hit point data without records is treated like no data at all. The flag is set in OnFirstFrame,
// so until then this returns null.
HitpointData* EnemyFollower::Hitpoints() const { return m_hitpointsUsable ? m_hitpointData.Get() : nullptr; }

// Gives the current record's speed only if the data uses speed values and has a current record.
// With a fallback of 3 and a record speed of 5, the result is 5 when UseSpeedValues is set and 3
// otherwise.
float EnemyFollower::StageSpeedOr(float fallback) const {
    const HitpointData* hp = Hitpoints();
    if (!hp || !hp->UseSpeedValues) return fallback;
    const HitpointData::Hitpoint* stage = hp->GetCurrentHitpointData();
    return stage ? stage->Speed : fallback;
}

void EnemyFollower::OnEnable() { m_reviveConnection = GameManager::OnRevive.Subscribe(this, &EnemyFollower::OnRevive); }

void EnemyFollower::OnDisable() { m_reviveConnection.Disconnect(); }

// The order matters: InitializeChase, called last, needs the agent, the hit point flag and the
// target found here.
void EnemyFollower::OnFirstFrame() {
    quill::GameObject* target = m_chaseTarget.Get();
    m_moveTarget = target ? target : CharacterObject();
    m_agent = GetGameObject().GetComponent<quill::NavMeshAgent>();
    // Keeps the enemy standing until InitializeChase switches the agent on.
    if (quill::NavMeshAgent* agent = m_agent.Get()) agent->SetEnabled(false);
    else quill::Log::Error(GetGameObject().Path() + ": EnemyFollower needs a NavMeshAgent on its object");
    // Hit point data without records counts as none: the first hit kills (its check has logged the error).
    if (HitpointData* hp = m_hitpointData.Get()) {
        m_hitpointsUsable = hp->MaxHitpoints() > 0;
        if (!m_hitpointsUsable)
            quill::Log::Error(GetGameObject().Path() + ": m_hitpointData: " + hp->GetGameObject().Path() +
                              " has no records; the first hit kills");
    }
    // Home position: distance chasing sends the enemy back here when its target is too far away.
    m_origPosition = GetTransform().Position();
    if (quill::GameObject* t = m_moveTarget.Get()) m_destination = t->GetTransform().Position();
    m_origSpeed = m_speed;
    // Lets OnUpdate work from now on; before this the references and start values are not set.
    m_started = true;
    if (m_initializeOnStart) InitializeChase();
}

void EnemyFollower::InitializeChase() {
    quill::NavMeshAgent* agent = m_agent.Get();
    if (agent) {
        agent->SetEnabled(true);
        agent->speed = m_speed;
    }
    m_active = true;
    // A first revive point, valid until OnUpdate records another.
    m_revivePosition = GetTransform().Position();
    m_reviveRotation = GetTransform().Rotation();
    AudioManager* audio = AudioManager::Instance.Get();
    if (audio && m_idleAudio.IsValid()) m_idleAudioSource = audio->PlaySFX(m_idleAudio, &GetGameObject(), true);
    // A source that still exists is kept, so a repeated call does not add a second movement sound.
    if (audio && m_followerAudio.IsValid() && !m_followerAudioSource.Get()) {
        m_followerAudioSource = audio->PlaySFX(m_followerAudio, &GetGameObject(), true);
        StopSource(m_followerAudioSource);  // resumed when the enemy moves
    }
    CrossFadeAnimation(m_clipIdle);
    if (HitpointData* hp = Hitpoints()) {
        // Has to run before the speed is read, because StageSpeedOr depends on the current record.
        hp->Initialize();
        if (agent && hp->UseSpeedValues) agent->speed = StageSpeedOr(agent->speed);
    }
    if (quill::GameObject* t = m_moveTarget.Get()) m_destination = t->GetTransform().Position();
    // Started after the destination is set, so its first pass does not send the agent to an
    // outdated point.
    m_pathRoutine.Restart(*this, UpdatePath());
    m_isChasing = true;
}

void EnemyFollower::CrossFadeAnimation(const quill::ClipRef& clip) {
    if (clip.Empty()) return;
    if (quill::Animation* animation = m_animParent.Get()) animation->CrossFade(clip.Name(), 0.1f);
}

// Runs in stages: the agent's switch is updated even for a dead enemy, sounds and the revive point
// for a living one, and destination, speed and clips only for an active one.
void EnemyFollower::OnUpdate() {
    if (!m_started) return;
    quill::NavMeshAgent* agent = m_agent.Get();
    // The agent runs only in the Ingame state, so the enemy halts whenever the game leaves it.
    const bool run = m_active && GameManager::CurrentState() == GameState::Ingame;
    if (agent && agent->Enabled() != run) agent->SetEnabled(run);
    // Speeds under 0.1 count as standing, so slight drift does not start the movement sound or
    // clip.
    m_isMoving = agent && glm::length(agent->Velocity()) >= 0.1f;
    if (m_isDead) return;

    if (m_isMoving) {
        ResumeSource(m_followerAudioSource);
        StopSource(m_idleAudioSource);
    } else {
        ResumeSource(m_idleAudioSource);
        StopSource(m_followerAudioSource);
    }

    const quill::Vec3 self = GetTransform().Position();
    // The revive point is recorded only while the character is farther away than the limit. With a
    // limit of 10, a distance of 12 updates it and a distance of 8 keeps the last one, so a revive
    // does not use a spot recorded close to the character.
    if (quill::GameObject* character = CharacterObject();
        character && glm::distance(character->GetTransform().Position(), self) > m_maxDistanceToPlayerToSaveRevivePoint) {
        m_revivePosition = self;
        m_reviveRotation = GetTransform().Rotation();
    }
    // In the pause after a hit the enemy stops here, which keeps the speed-up below from
    // overwriting the zero speed set by GetHitSequence.
    if (!m_active) return;

    quill::GameObject* target = m_moveTarget.Get();
    if (target) {
        const quill::Vec3 to = target->GetTransform().Position();
        const float distance = glm::distance(to, self);
        // An external target is chased whatever its distance: deciding here, before this frame's path update
        // reads the destination, keeps that update from sending the enemy home instead.
        if (m_useDistanceChasing && !m_externalTargetRoutine.IsRunning())
            m_destination = distance <= m_chaseDistance ? to : m_origPosition;
        else m_destination = to;
        // Rewrites the agent's speed every frame from m_origSpeed, so the multiplier does not
        // build up. With a speed of 4, a multiplier of 1.5 and a limit of 10, a target 12 away
        // gives 6 and one 8 away gives 4.
        if (m_useSpeedUp && agent)
            agent->speed = distance > m_speedUpDistance ? m_origSpeed * m_speedMultiplier : m_origSpeed;
    }

    m_moveCheckTimer += static_cast<float>(quill::Time::DeltaTime());
    // The clip is chosen at intervals rather than every frame, so the cross-fade is not restarted
    // all the time.
    if (m_isChasing && m_moveCheckTimer >= m_moveCheckInterval) {
        m_moveCheckTimer = 0.0f;
        if (m_isMoving) CrossFadeAnimation(m_clipFollow);
        else if (!m_clipIdle.Empty()) CrossFadeAnimation(m_clipIdle);
        else if (quill::Animation* animation = m_animParent.Get()) animation->Stop();
    }
}

// Loops without an end of its own. While the agent is off, after death for example, passes do
// nothing, and the newest destination is sent once it is on again.
quill::Routine EnemyFollower::UpdatePath() {
    while (true) {
        if (quill::NavMeshAgent* agent = m_agent.Get(); agent && agent->IsActiveAndEnabled())
            agent->SetDestination(m_destination);
        co_await quill::Seconds{m_pathUpdateInterval};
    }
}

void EnemyFollower::SetTargetExternally(quill::Ref<quill::GameObject> target) {
    if (!target.Get()) {
        quill::Log::Error(GetGameObject().Path() + ": SetTargetExternally: Couldn't find the target object");
        return;
    }
    // Restart replaces the routine of an earlier external target, so two of them never compete for
    // m_destination.
    m_externalTargetRoutine.Restart(*this, ExternalTarget(target));
    m_moveTarget = target;
}

// Ends by itself once the target no longer exists; m_destination then still holds its last
// position.
quill::Routine EnemyFollower::ExternalTarget(quill::Ref<quill::GameObject> target) {
    // Routines resume after the frame's own chase decision, so the external target wins.
    while (quill::GameObject* t = target.Get()) {
        m_destination = t->GetTransform().Position();
        co_await quill::NextFrame{};
    }
}

void EnemyFollower::ResetTargetToOrigin() {
    m_externalTargetRoutine.Stop();
    m_destination = m_origPosition;
}

// Changes the stored speeds but not the agent. They take effect through the speed-up in OnUpdate,
// at InitializeChase, or as the fallback after a hit.
void EnemyFollower::SetNewSpeedValues(float speed) {
    m_origSpeed = speed;
    m_speed = speed;
}

// Sets the agent's speed only. With m_useSpeedUp on, the next active frame that has a target
// replaces it.
void EnemyFollower::SetSpeed(float speed) {
    if (quill::NavMeshAgent* agent = m_agent.Get()) agent->speed = speed;
}

float EnemyFollower::GetSpeed() const {
    const quill::NavMeshAgent* agent = m_agent.Get();
    return agent ? agent->speed : 0.0f;
}

// Only colliders listed in m_obstacles hurt the enemy; they are matched by identity, not by tag or
// layer.
void EnemyFollower::OnTriggerEnter(quill::Collider& other) {
    const auto hit = std::find_if(m_obstacles.begin(), m_obstacles.end(),
                                  [&](const quill::Ref<quill::Collider>& c) { return c.Get() == &other; });
    if (hit == m_obstacles.end()) return;
    GetHit();
    other.SetEnabled(false);  // an obstacle hurts once
    if (m_destroyObstaclesOnCollect) GetRuntime().Destroy(other.GetGameObject());
}

void EnemyFollower::GetHit() {
    // Once dead, nothing more: no second death, no second report through the death callbacks.
    if (m_isDead) return;
    HitpointData* hp = Hitpoints();
    if (hp) {
        hp->GetHit();
        // A current hit point of 0 or more means the enemy survives; below 0, or without usable
        // data, the hit kills.
        if (hp->CurrentHitpoint() >= 0) {
            quill::Trace::Emit("enemy_hit", {{"object", GetGameObject().Path()}, {"hitpoint", hp->CurrentHitpoint()}});
            // A further hit during the pause starts the pause over instead of running a second one
            // beside it.
            m_hitRoutine.Restart(*this, GetHitSequence());
            return;
        }
    }
    quill::Trace::Emit("enemy_hit", {{"object", GetGameObject().Path()}, {"hitpoint", -1}});
    // Without this, a pending hit pause would set m_active and m_isChasing again on a dead enemy.
    m_hitRoutine.Stop();
    m_isDead = true;  // at once, so that a hit within the same frame is ignored
    StartRoutine(DieSequence());
}

// Clearing m_active makes the next OnUpdate switch the agent off for the length of m_delayOnHit.
quill::Routine EnemyFollower::GetHitSequence() {
    m_isChasing = false;
    m_active = false;
    SetSpeed(0.0f);
    CrossFadeAnimation(m_clipGetHit);
    OnGetHit.Raise();
    co_await quill::Seconds{m_delayOnHit};
    // The hit has already been counted by now, so this picks the speed of the record that is
    // current after it, or m_speed if records give none.
    SetSpeed(StageSpeedOr(m_speed));
    CrossFadeAnimation(m_clipIdle);
    m_isChasing = true;
    m_active = true;
}

quill::Routine EnemyFollower::DieSequence() {
    m_isChasing = false;
    m_active = false;
    m_isDead = true;
    // OnUpdate leaves the sounds alone once the enemy is dead, so they have to be stopped here.
    StopSource(m_idleAudioSource);
    StopSource(m_followerAudioSource);
    quill::SetActive(m_disableObjectsOnDeath, false);
    SetSpeed(0.0f);
    CrossFadeAnimation(m_clipDie);
    // Listeners hear of the death at once, while the custom event follows 1 s later.
    OnDeath.Raise();
    co_await quill::Seconds{1.0};
    m_customEventOnDeath.Invoke();
}

// Restores position and rotation only; hit points, speed and a death that has already happened
// stay as they are.
void EnemyFollower::OnRevive() {
    if (!m_useRevive) return;
    GetTransform().SetPosition(m_revivePosition);
    GetTransform().SetRotation(m_reviveRotation);
}

}  // namespace game
