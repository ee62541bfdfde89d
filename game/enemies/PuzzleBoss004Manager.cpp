/*
 * Runs the car boss from the object that also holds its EnemyFollower and NavMeshAgent.
 * OnFirstFrame looks these up and takes over the follower's hit and death events, so damage is
 * decided there and this class only answers it. Each update turns the agent's speed into wheel
 * motion and engine sound. OnDeath sets m_finished, plays the death effects, switches the car off
 * and starts EndSequence, which must run on an object that stays active; that is why the setup
 * check rejects a car placed above the manager.
 */
#include "game/enemies/PuzzleBoss004Manager.h"

#include <glm/geometric.hpp>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/audio/AudioManager.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/HangingGoal.h"
#include "game/level/MissionStar.h"
#include "game/level/TriggerEventSimple.h"
#include "game/level/VariateAnimationSpeed.h"
#include "game/racing/Car.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PuzzleBoss004Manager>("PuzzleBoss004Manager", [](auto& t) {
    t.Field("m_bossCar", &PuzzleBoss004Manager::m_bossCar);
    t.Field("m_bossAnimator", &PuzzleBoss004Manager::m_bossAnimator);
    t.Field("m_bossDeathClip", &PuzzleBoss004Manager::m_bossDeathClip);
    t.Field("m_goalAnimator", &PuzzleBoss004Manager::m_goalAnimator);
    t.Field("m_goalLowerClip", &PuzzleBoss004Manager::m_goalLowerClip);
    t.Field("m_goalAnimVariator", &PuzzleBoss004Manager::m_goalAnimVariator);
    t.Field("m_rope", &PuzzleBoss004Manager::m_rope);
    t.Field("m_shakeAnimator", &PuzzleBoss004Manager::m_shakeAnimator);
    t.Field("m_getHitParticle", &PuzzleBoss004Manager::m_getHitParticle);
    t.Field("m_getHitAudio", &PuzzleBoss004Manager::m_getHitAudio);
    t.Field("m_deathParticle", &PuzzleBoss004Manager::m_deathParticle);
    t.Field("m_deathAudio", &PuzzleBoss004Manager::m_deathAudio);
    t.Field("m_normalMusic", &PuzzleBoss004Manager::m_normalMusic);
    t.Field("m_endTrigger", &PuzzleBoss004Manager::m_endTrigger);
    t.Operation("AddObstacle", &PuzzleBoss004Manager::AddObstacle);
    t.Operation("OnGetHit", &PuzzleBoss004Manager::OnGetHit);
    t.Operation("OnDeath", &PuzzleBoss004Manager::OnDeath);
    t.Operation("ReportMissionProgress", &PuzzleBoss004Manager::ReportMissionProgress);
});

// The content check and the log on the first frame use the same Problems function, so a new
// requirement added there reaches both.
const bool kChecked = level_setup::CheckContentAll<PuzzleBoss004Manager>(&PuzzleBoss004Manager::Problems);

void Play(const quill::Ref<quill::ParticleSystem>& particle) {
    if (quill::ParticleSystem* p = particle.Get()) p->Play();
}

void PlayFlat(const AudioClipData& clip) {
    if (!clip.IsValid()) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(clip);
}
}  // namespace

std::vector<level_setup::Problem> PuzzleBoss004Manager::Problems(const PuzzleBoss004Manager& m) {
    level_setup::Requirements out("PuzzleBoss004Manager");
    // The components are looked up on the object and not read from m_enemyFollower and m_agent,
    // which stay empty until OnFirstFrame while the content check may run without it. Particles,
    // sounds, music and the shake animation are not required: their steps are skipped when unset.
    const quill::GameObject& self = m.GetGameObject();
    out.Need(self.GetComponent<EnemyFollower>() != nullptr, "EnemyFollower",
         "an EnemyFollower on its own object (the boss body it drives)");
    out.Need(self.GetComponent<quill::NavMeshAgent>() != nullptr, "NavMeshAgent",
         "a NavMeshAgent on its own object (its speed turns the wheels)");
    out.Need(m.m_bossCar.Get() != nullptr, "m_bossCar", "the boss's Car (m_bossCar)");
    if (m.CarCarriesManager())
        out.Add("m_bossCar", "the Car must sit on a child of the manager's object: at the boss's death the "
                                    "car's object is switched off, which would stop the end sequence");
    out.Need(m.m_bossAnimator.Get() != nullptr, "m_bossAnimator", "the body's Animation (m_bossAnimator)");
    out.Need(!m.m_bossDeathClip.Empty(), "m_bossDeathClip", "the body's death clip (m_bossDeathClip)");
    out.Need(m.m_goalAnimator.Get() != nullptr, "m_goalAnimator", "the hanging goal's Animation (m_goalAnimator)");
    out.Need(!m.m_goalLowerClip.Empty(), "m_goalLowerClip", "the goal's lowering clip (m_goalLowerClip)");
    out.Need(m.m_goalAnimVariator.Get() != nullptr, "m_goalAnimVariator",
         "the goal's VariateAnimationSpeed (m_goalAnimVariator)");
    out.Need(m.m_rope.Get() != nullptr, "m_rope", "the goal's rope object (m_rope)");
    out.Need(m.m_endTrigger.Get() != nullptr, "m_endTrigger", "the end sequence's TriggerEventSimple (m_endTrigger)");
    if (const quill::Animation* goal = m.m_goalAnimator.Get())
        hanging_goal::CheckNotUnderRope(&goal->GetGameObject(), m.m_rope.Get(), "PuzzleBoss004Manager.m_goalAnimator",
                                        out.Collector());
    return out.Take();
}

// True when the manager sits below the car in the hierarchy, where switching off the car's object
// would switch off the manager too. Without a car it is false, so a missing car is reported once,
// as missing.
bool PuzzleBoss004Manager::CarCarriesManager() const {
    const Car* car = m_bossCar.Get();
    return car && GetTransform().IsChildOf(car->GetTransform());
}

void PuzzleBoss004Manager::OnFirstFrame() {
    level_setup::AcceptAll(Problems(*this), GetGameObject(),
                           "the car boss is incomplete, its steps that need them are skipped");
    m_agent = GetGameObject().GetComponent<quill::NavMeshAgent>();
    if (Car* car = m_bossCar.Get()) car->Initialize();
    m_enemyFollower = GetGameObject().GetComponent<EnemyFollower>();
    if (EnemyFollower* follower = m_enemyFollower.Get()) {
        // The manager is the only one to answer the body's hits and death.
        m_hitConnection = follower->OnGetHit.ReplaceAll([this] { OnGetHit(); });
        // Both handlers capture this, so they must not be called after the manager is gone.
        m_deathConnection = follower->OnDeath.ReplaceAll([this] { OnDeath(); });
    }
}

void PuzzleBoss004Manager::OnUpdate() {
    // Developer shortcut, present in every build: Y beats the car boss (GameManager completes the level too).
    static const quill::KeyCode kDefeatKey = quill::KeyCode::Of("Y");
    if (quill::Input::KeyWentDown(kDefeatKey)) OnDeath();

    const quill::NavMeshAgent* agent = m_agent.Get();
    // The length of the velocity has no sign: (3, 0, 4) and (-3, 0, -4) both give 5, so the wheels
    // and the engine sound cannot tell the direction from it. Without an agent the speed is 0.
    m_speed = agent ? glm::length(agent->Velocity()) : 0.0f;
    if (Car* car = m_bossCar.Get()) {
        car->UpdateWheels(m_speed);
        car->EngineAudio(m_speed);
    }
}

void PuzzleBoss004Manager::AddObstacle(quill::Collider* nail) {
    if (!nail) {
        quill::Log::Error(GetGameObject().Path() + ": AddObstacle: no collider given");
        return;
    }
    // The same collider given twice is listed twice.
    m_obstacles.emplace_back(nail);
    // An event may add an obstacle before OnFirstFrame has found the follower, hence the lookup
    // here. The whole list is assigned, so it replaces whatever obstacles the follower held
    // before, and colliders added while there was no follower are handed over by the next call
    // that finds one.
    if (!m_enemyFollower.Get()) m_enemyFollower = GetGameObject().GetComponent<EnemyFollower>();
    if (EnemyFollower* follower = m_enemyFollower.Get()) follower->m_obstacles = m_obstacles;
}

void PuzzleBoss004Manager::OnGetHit() {
    // After the death a late hit event stays silent. Hit points are not touched here, only sound
    // and particles.
    if (m_finished) return;
    PlayFlat(m_getHitAudio);
    Play(m_getHitParticle);
}

void PuzzleBoss004Manager::OnDeath() {
    // A fight finishes once: a second death, an event wired twice or the developer key change nothing more.
    if (m_finished) return;
    // Set before the steps below, so that if one of them leads back to OnDeath or OnGetHit, that
    // call returns at once.
    m_finished = true;
    PlayFlat(m_deathAudio);
    // Played directly, because OnGetHit does nothing once m_finished is set.
    Play(m_getHitParticle);
    Play(m_deathParticle);
    if (quill::Animation* body = m_bossAnimator.Get(); body && !m_bossDeathClip.Empty()) body->Play(m_bossDeathClip.Name());
    // A car carrying the manager stays (its fault is logged on the first frame): the end sequence must run.
    if (Car* car = m_bossCar.Get(); car && !CarCarriesManager()) car->GetGameObject().SetActive(false);
    if (quill::Animation* shake = m_shakeAnimator.Get()) shake->Stop();
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_normalMusic.IsValid())
        audio->PlayMusic(m_normalMusic);
    StartRoutine(EndSequence());
    // Reported in the same call as the death, without waiting for the 4.5 seconds of the end
    // sequence. ReportMissionProgress has no guard of its own; m_finished keeps this call to one
    // per fight.
    ReportMissionProgress();
}

void PuzzleBoss004Manager::ReportMissionProgress() {
    ReportMissionObjectProgress(MissionType::Defeat, MissionSubType::Defeat_Boss);
}

// Counted from the death, the end trigger fires at 1.0 seconds, the goal starts down at 1.5 and
// the rope is hidden at 4.5. Unlike the finish of PuzzleBoss003Manager, this one neither switches
// touch input off nor detaches the goal. Each object is fetched only when its step comes, so one
// destroyed during a wait reads as empty.
quill::Routine PuzzleBoss004Manager::EndSequence() {
    co_await quill::Seconds{1.0};
    if (TriggerEventSimple* end = m_endTrigger.Get()) end->Trigger();
    co_await quill::Seconds{0.5};
    hanging_goal::Lower(m_goalAnimator.Get(), m_goalAnimVariator.Get(), m_goalLowerClip, 0.0f, GetGameObject());
    co_await quill::Seconds{3.0};
    hanging_goal::HideRope(m_rope.Get());
}

}  // namespace game
