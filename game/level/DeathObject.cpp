/*
 * Kills the character on contact: OnTriggerEnter filters by m_active and the Player tag, then Die
 * checks the game state and hands the cause to the character before the sound and shake. Die is
 * also a registered operation, and a direct call goes by the game state alone. The managers are
 * looked up on each call.
 */
#include "game/level/DeathObject.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<DeathObject>("DeathObject", [](auto& t) {
    t.Field("m_causeOfDeath", &DeathObject::m_causeOfDeath);
    t.Field("m_audioOnDeath", &DeathObject::m_audioOnDeath);
    t.Field("m_cameraShakeValues", &DeathObject::m_cameraShakeValues);
    t.Field("m_active", &DeathObject::m_active);
    t.Operation("Disable", &DeathObject::Disable);
    t.Operation("Die", &DeathObject::Die);
});

std::optional<level_setup::Problem> SetupProblem(const DeathObject& d) {
    return level_setup::NeedTriggerCollider(d.GetGameObject(), "DeathObject");
}
const bool kChecked = level_setup::CheckContent<DeathObject>(&SetupProblem);
}  // namespace

// Runs the same test that kChecked registers for content, now on the live object.
void DeathObject::OnFirstFrame() { level_setup::Accept(SetupProblem(*this), GetGameObject()); }

void DeathObject::OnTriggerEnter(quill::Collider& other) {
    if (m_active && other.GetGameObject().CompareTag("Player")) Die();
}

void DeathObject::Disable() { m_active = false; }

void DeathObject::Die() {
    // At level end this returns before the sound and shake as well. Without a GameManager there is
    // no state to test, and the death goes ahead.
    if (const GameManager* gm = GameManager::Instance.Get(); gm && gm->GameState == GameState::LevelEnd) return;
    if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) player->Die(m_causeOfDeath);
    // The sound is optional, so an unset clip is dropped here and never reaches the manager.
    if (m_audioOnDeath.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_audioOnDeath);
    if (CameraManager* camera = CameraManager::Instance.Get()) camera->Shake(m_cameraShakeValues);
}

}  // namespace game
