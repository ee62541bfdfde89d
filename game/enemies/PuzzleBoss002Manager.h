// The trap boss: the character carries cheese into a trap, which arms it and draws the boss to the bait; the
// trap's snap calls BossGetHit, which walks the stunned boss home, and its last hit point lowers the goal after
// an end cutscene. Expects the boss's EnemyFollower (with hit point data), its origin node, visual child and
// deadly collider, the bait, the end sequence and the hanging goal with its rope; what is missing is logged once
// and its step skipped.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioClipData.h"
#include "game/level/LevelSetup.h"
#include "game/level/VariateAnimationSpeed.h"

namespace game {

class CameraEventSequence;
class CarriableObject;
class EnemyFollower;

class PuzzleBoss002Manager : public quill::Component {
public:
    static constexpr float kWaitBeforeReturn = 2.0f;  // the stunned boss stands before it is walked home
    static constexpr float kReturnTime = 3.0f;        // the walk home
    // The finish: input off, then the cutscene, then the goal lowered, then the goal freed and input back.
    static constexpr float kFinishCutsceneDelay = 1.0f;
    static constexpr float kFinishLowerDelay = 0.5f;
    static constexpr float kFinishReleaseDelay = 3.0f;

    quill::Ref<EnemyFollower> m_bossAI;
    quill::Ref<quill::GameObject> m_origin;
    quill::Ref<quill::GameObject> m_animParent;  // turned to face back while walked home
    quill::Ref<quill::Collider> m_bossDeathCollider;
    quill::Ref<quill::Animation> m_goalAnimator;
    quill::Ref<VariateAnimationSpeed> m_goalAnimVariator;
    quill::ClipRef m_goalLowerDown;
    quill::Ref<quill::GameObject> m_goalGameObject;
    AudioClipData m_musicAfterWin;
    quill::Ref<CameraEventSequence> m_endSequence;
    quill::Ref<quill::GameObject> m_rope;
    bool m_trapIsActive = false;  // while set the bait cannot be picked up
    std::vector<quill::Ref<CarriableObject>> m_cheeseObjects;

    void SetTrapActive(bool active) { m_trapIsActive = active; }
    // One hit from the trap: the boss is stunned and walked home, or, on its last hit point, the fight ends.
    // Nothing once the fight has finished.
    void BossGetHit();
    void ReportMissionProgress();

    bool IsFinished() const { return m_finished; }
    quill::Vec3 OriginPosition() const { return m_origPosition; }
    quill::Quat OriginRotation() const { return m_origRotation; }

    // What the setup lacks; empty when complete. Shared by the content check and the run-time log.
    std::vector<level_setup::Problem> Problems() const;

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    quill::Routine LerpBossToOrigin();
    quill::Routine FinishSequence();
    void SetDeathColliderEnabled(bool enabled);

    quill::Vec3 m_origPosition{0.0f};
    quill::Quat m_origRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_finished = false;
    bool m_inputLocked = false;
    quill::RoutineSlot m_returnRoutine;
};

}  // namespace game
