/*
 * Holds the character off a frozen obstacle. The collision callbacks only record state: the enter
 * stores the push direction and may sound the bump, the stay and exit keep m_touching. OnUpdate
 * reads that state, stops the character's forced move and shifts it. All of this needs m_setUp
 * from the first frame and a game that is in play.
 */
#include "game/level/StaticObject.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterAudioController.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<StaticObject>("StaticObject", [](auto& t) {
    t.Field("m_bounceForce", &StaticObject::m_bounceForce);
    t.Field("m_canPlayAudio", &StaticObject::m_canPlayAudio);
    t.Field("m_audioTimer", &StaticObject::m_audioTimer);
    t.Field("m_direction", &StaticObject::m_direction);
    t.Field("m_touching", &StaticObject::m_touching);
    t.Operation("PlayAudio", &StaticObject::PlayAudio);
});

std::optional<level_setup::Problem> SetupProblem(const StaticObject& s) {
    return level_setup::NeedBody(s.GetGameObject(), "StaticObject", true);
}
const bool kChecked = level_setup::CheckContent<StaticObject>(&SetupProblem);

bool Ingame() {
    // Without a GameManager the game counts as not in play, so the obstacle doesn't react.
    const GameManager* gm = GameManager::Instance.Get();
    return gm && gm->GameState == GameState::Ingame;
}

bool IsCharacter(const quill::Collision& collision) {
    return collision.gameObject && collision.gameObject->CompareTag("Player");
}
}  // namespace

void StaticObject::OnFirstFrame() {
    m_setUp = level_setup::Accept(SetupProblem(*this), GetGameObject());
    if (!m_setUp) return;
    const int layer = quill::Layers::NameToLayer("StaticObject");
    if (layer >= 0) GetGameObject().SetLayer(layer);
    else quill::Log::Error("Couldn't find the layer StaticObject for " + GetGameObject().Path());
    quill::Rigidbody* rb = GetGameObject().GetComponentInParent<quill::Rigidbody>(true);
    // The body is used without a null test; this relies on the return above for a setup that
    // wasn't accepted.
    rb->FreezeAll();
    rb->SetCollisionDetection(quill::CollisionDetectionMode::Continuous);
}

void StaticObject::OnUpdate() {
    // The flag is worked out before the time is added, so it turns true one frame after the timer
    // reaches 1. The timer starts at 0, so a touch in the first second is silent.
    m_canPlayAudio = m_audioTimer >= 1.0f;
    m_audioTimer += static_cast<float>(quill::Time::DeltaTime());
    if (!m_setUp) return;
    if (!Ingame()) {
        // Exits outside play are ignored, so a touch kept here could push the character after it
        // had already left.
        m_touching = false;
        return;
    }
    if (!m_touching) return;
    PlayerCharacter* player = PlayerCharacter::Instance.Get();
    if (!player) return;
    player->StopForceMove();
    quill::Transform& t = player->GetTransform();
    // The shift isn't scaled by frame time: 0.1 moves the character 1 unit in 10 frames, however
    // long they last.
    t.SetPosition(t.Position() + m_direction * m_bounceForce);
}

// A contact normal of (0, 0, 1) gives the direction (0, 0, -1). The fallback is passed negated
// because the outer minus turns it back into the last direction.
void StaticObject::OnCollisionEnter(const quill::Collision& collision) {
    if (!m_setUp || !Ingame() || !IsCharacter(collision) || collision.contacts.empty()) return;
    // The contact's normal points from the character into the obstacle; a zero normal keeps the last direction.
    m_direction = -quill::NormalizeOr(collision.contacts.front().normal, -m_direction);
    if (m_canPlayAudio) PlayAudio();
}

void StaticObject::OnCollisionStay(const quill::Collision& collision) {
    // Setting the flag on every stay, not on the enter, lets a touch that outlasts a pause in play
    // be picked up again.
    if (m_setUp && Ingame() && IsCharacter(collision)) m_touching = true;
}

void StaticObject::OnCollisionExit(const quill::Collision& collision) {
    if (m_setUp && Ingame() && IsCharacter(collision)) m_touching = false;
}

void StaticObject::PlayAudio() {
    // The test is repeated because PlayAudio is also a registered operation and can be called
    // without a collision.
    if (!m_canPlayAudio) return;
    if (PlayerCharacter* player = PlayerCharacter::Instance.Get())
        if (CharacterAudioController* audio = player->AudioController()) audio->PlayBump();
    m_audioTimer = 0.0f;
    // OnUpdate renews the flag only on the next frame; until then this line keeps another
    // collision from sounding a second bump.
    m_canPlayAudio = false;
}

}  // namespace game
