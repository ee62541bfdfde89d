// Drives a boss body's animation state machine by name: each operation sets one trigger ("Walk", "Idle",
// "BeginAttack", "Shake", "Squish" by default). Expects an Animator in m_animator; which states the triggers lead
// to is content.
#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Component.h"

namespace game {

class EnemyBossController : public quill::Component {
public:
    quill::Ref<quill::Animator> m_animator;
    std::string m_animIDWalk = "Walk";
    std::string m_animIDIdle = "Idle";
    std::string m_animIDAttack = "BeginAttack";
    std::string m_animIDShake = "Shake";
    std::string m_animIDSquish = "Squish";

    void Idle() { SetTrigger(m_animIDIdle); }
    void Walk() { SetTrigger(m_animIDWalk); }
    void Attack() { SetTrigger(m_animIDAttack); }
    void Shake() { SetTrigger(m_animIDShake); }
    void Squish() { SetTrigger(m_animIDSquish); }

private:
    // Without an animator the body still fights; the fault is logged once, not at every trigger.
    void SetTrigger(const std::string& trigger);
    bool m_reportedMissing = false;
};

}  // namespace game
