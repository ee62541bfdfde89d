/*
 * Passes the trigger names held in the component's fields on to the boss's Animator. A missing
 * Animator is reported by the content check and, should a trigger still be sent, logged by
 * SetTrigger.
 */
#include "game/enemies/EnemyBossController.h"

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EnemyBossController>("EnemyBossController", [](auto& t) {
    // The trigger names are content fields, so an operation and its trigger may differ: Attack
    // sends "BeginAttack" by default.
    t.Field("m_animator", &EnemyBossController::m_animator);
    t.Field("m_animIDWalk", &EnemyBossController::m_animIDWalk);
    t.Field("m_animIDIdle", &EnemyBossController::m_animIDIdle);
    t.Field("m_animIDAttack", &EnemyBossController::m_animIDAttack);
    t.Field("m_animIDShake", &EnemyBossController::m_animIDShake);
    t.Field("m_animIDSquish", &EnemyBossController::m_animIDSquish);
    t.Operation("Idle", &EnemyBossController::Idle);
    t.Operation("Walk", &EnemyBossController::Walk);
    t.Operation("Attack", &EnemyBossController::Attack);
    t.Operation("Shake", &EnemyBossController::Shake);
    t.Operation("Squish", &EnemyBossController::Squish);
});

const bool kChecked = quill::ContentLibrary::AddComponentCheck<EnemyBossController>(
    [](const EnemyBossController& c, const quill::ContentLibrary::ObjectReport& report) {
        if (!c.m_animator.Get()) report("m_animator", "EnemyBossController needs the boss body's Animator");
    });
}  // namespace

// Looks the Animator up at each call, so triggers get through as soon as the reference resolves,
// even after an earlier one was ignored.
void EnemyBossController::SetTrigger(const std::string& trigger) {
    if (quill::Animator* animator = m_animator.Get()) {
        animator->SetTrigger(trigger);
        return;
    }
    // The flag is not reset, so the log names just the first ignored trigger.
    if (m_reportedMissing) return;
    m_reportedMissing = true;
    quill::Log::Error("EnemyBossController on \"" + GetGameObject().Path() + "\" has no Animator; trigger \"" +
                      trigger + "\" ignored");
}

}  // namespace game
