// The roaming boss: once initialised it walks between two stations, changes station after standing still for a
// while in play and throws a projectile at the character as it leaves; the arena hurts it by other means (GetHit
// bound to level events, props among its follower's obstacles), and Finish lowers and frees the hanging goal.
// Expects the boss's EnemyFollower, at least 2 station objects, its deadly trigger object, a ProjectileSpawner
// and the hanging goal's pieces; music is optional.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/audio/AudioClipData.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/ProjectileSpawner.h"
#include "game/level/VariateAnimationSpeed.h"

namespace game {

class PuzzleBoss003Manager : public quill::Component {
public:
    // Seconds after Initialize before the boss sets off to its first station.
    static constexpr double kStartDelay = 3.0;
    // Seconds after a throw before standing time counts again.
    static constexpr double kAfterThrow = 2.0;
    // Seconds from the finish to the goal being freed and touch input coming back.
    static constexpr double kFinishHold = 3.0;

    float m_positionChangeInterval = 10.0f;
    // The boss alternates between entries 0 and 1; further entries are never used.
    std::vector<quill::Ref<quill::GameObject>> m_bossPositions;
    int m_currentPositionIndex = 1;
    quill::Ref<EnemyFollower> m_bossAI;
    quill::Ref<quill::GameObject> m_bossDeathTrigger;
    quill::Ref<ProjectileSpawner> m_projectileSpawner;
    quill::Ref<quill::Animation> m_goalAnimator;
    quill::Ref<VariateAnimationSpeed> m_goalAnimVariator;
    quill::ClipRef m_goalLowerDown;
    quill::Ref<quill::GameObject> m_goalGameObject;
    quill::Ref<quill::GameObject> m_rope;
    AudioClipData m_musicAfterWin;

    // Starts the roaming (once; a second call while it runs, or after the finish, does nothing).
    void Initialize();
    // One hit on the boss body; nothing once the fight is finished.
    void GetHit();
    // Starts the finishing steps; only the first call of a fight does anything.
    void Finish();
    void ReportMissionProgress();
    // The throw's impulse towards the character from the spawn node.
    quill::Vec3 CalculateProjectileForce() const;
    // Moves the target dummy to station `index` and sends the boss there; an index outside the stations is
    // logged and changes nothing.
    void SetBossTargetPerIndex(int index);

    // The impulse thrown at a character `d` away from the spawn node: proportional to the distance, with the
    // vertical part reversed and scaled. Defined for every d, d = 0 included.
    static quill::Vec3 ProjectileForce(quill::Vec3 d);

    bool IsFinished() const { return m_finished; }
    bool IsRoaming() const { return m_movement.IsRunning(); }
    // Standing seconds counted towards the next change of station.
    float StandingTimer() const { return m_timer; }
    quill::GameObject* PositionDummy() const { return m_positionDummy.Get(); }

protected:
    void OnFirstFrame() override;

private:
    quill::Routine MovementSequence();
    quill::Routine FinishSequence();
    // Whether the setup lets the boss roam; logs the first problem once.
    bool CanRoam();
    // The dummy, made at station 0 (or the manager's place without stations) the first time it is needed.
    quill::GameObject& Dummy();
    void Throw();

    quill::Ref<quill::GameObject> m_positionDummy;
    quill::RoutineSlot m_movement;
    quill::RoutineSlot m_finish;
    float m_timer = 0.0f;
    bool m_finished = false;
    bool m_setupReported = false;
};

}  // namespace game
