/*
 * Lets the player pick up an item by touching it, then keeps it hovering by the character until
 * EndCarry destroys it. The first frame validates the setup and decides whether the item can be
 * taken; a trigger contact leads to StartCarry, which tells the player, changes the item's look
 * and starts the KeepPosition routine. Until the pick-up, each frame also keeps the highlight
 * particle in step with whether the player's hands are free.
 */
#include "game/level/CarriableObject.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CarriableObject>("CarriableObject", [](auto& t) {
    t.Field("m_enabledOnStart", &CarriableObject::m_enabledOnStart);
    t.Field("m_carryOffset", &CarriableObject::m_carryOffset);
    t.Field("m_hideObjects", &CarriableObject::m_hideObjects);
    t.Field("m_highlightParticle", &CarriableObject::m_highlightParticle);
    t.Field("m_rotateWithPlayer", &CarriableObject::m_rotateWithPlayer);
    t.Field("m_scaleFactor", &CarriableObject::m_scaleFactor);
    t.Field("m_hoverHeight", &CarriableObject::m_hoverHeight);
    t.Field("m_hoverSpeed", &CarriableObject::m_hoverSpeed);
    t.Field("m_pickupAudio", &CarriableObject::m_pickupAudio);
    t.Field("m_customEventOnCarry", &CarriableObject::m_customEventOnCarry);
    t.Field("m_activated", &CarriableObject::m_activated);
    t.Field("HasBeenUsed", &CarriableObject::HasBeenUsed);
    t.Field("m_canBePickedUp", &CarriableObject::m_canBePickedUp);
    t.Operation("SetPickable", &CarriableObject::SetPickable);
    t.Operation("StartCarry", &CarriableObject::StartCarry);
    t.Operation("EndCarry", &CarriableObject::EndCarry);
    t.Operation("CustomEvents", &CarriableObject::CustomEvents);
    t.Operation("SetUsed", &CarriableObject::SetUsed);
    t.Operation("UpdateParticleState", &CarriableObject::UpdateParticleState);
});

// Reports the first problem found, the collider before the body. The same function serves the
// content check and the first frame, so both apply equal rules.
std::optional<level_setup::Problem> SetupProblem(const CarriableObject& c) {
    if (auto p = level_setup::NeedTriggerCollider(c.GetGameObject(), "CarriableObject")) return p;
    return level_setup::NeedBody(c.GetGameObject(), "CarriableObject", false);
}
const bool kChecked = level_setup::CheckContent<CarriableObject>(&SetupProblem);

// Without a GameManager this is false, so nothing can be picked up.
bool Ingame() {
    const GameManager* gm = GameManager::Instance.Get();
    return gm && gm->GameState == GameState::Ingame;
}
}  // namespace

void CarriableObject::OnFirstFrame() {
    // Overwrites any value content gave m_canBePickedUp; m_enabledOnStart decides the starting
    // state.
    m_canBePickedUp = m_enabledOnStart;
    m_setUp = level_setup::Accept(SetupProblem(*this), GetGameObject());
}

void CarriableObject::OnUpdate() { UpdateParticleState(); }

void CarriableObject::OnTriggerEnter(quill::Collider& other) {
    // m_activated is tested here and not in StartCarry, which can also be called as an operation.
    if (!m_activated && other.GetGameObject().CompareTag("Player")) StartCarry();
}

void CarriableObject::StartCarry() {
    PlayerCharacter* player = PlayerCharacter::Instance.Get();
    // Every refusal comes before the first change, so a rejected pick-up leaves item and player
    // untouched, and a later contact can try again.
    if (!m_setUp || !player || !Ingame() || player->CarriesObject() || !m_canBePickedUp) return;
    player->StartCarry(this);
    if (m_pickupAudio.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_pickupAudio);
    m_activated = true;
    for (const auto& o : m_hideObjects)
        if (quill::GameObject* object = o.Get()) object->SetActive(false);
    quill::Transform& self = GetTransform();
    self.SetPosition(player->GetTransform().Position());
    // Multiplies the current scale instead of setting one: an item at 2 with a factor of 0.5 is
    // carried at 1.
    self.SetLocalScale(self.LocalScale() * m_scaleFactor);
    if (quill::ParticleSystem* highlight = m_highlightParticle.Get()) {
        // A particle system on the item's own object is removed as a component only, since
        // destroying its object would destroy the item being carried. One on another object goes
        // with that object.
        if (&highlight->GetGameObject() == &GetGameObject()) highlight->Destroy();
        else GetRuntime().Destroy(highlight->GetGameObject());
    }
    m_highlightParticle = nullptr;
    // Stopping an earlier routine first leaves a single one moving the item.
    StopRoutine(m_keepPositionRoutine);
    m_keepPositionRoutine = StartRoutine(KeepPosition());
    Trace("picked");
    CustomEvents();
}

// Runs without an end of its own; EndCarry stops it. While there is no player the item stays where
// it is and the loop tries again next frame.
quill::Routine CarriableObject::KeepPosition() {
    while (true) {
        if (const PlayerCharacter* player = PlayerCharacter::Instance.Get()) {
            const quill::Transform& character = player->GetTransform();
            const quill::Vec3 at = character.Position();
            // The sine is halved, so m_hoverHeight is the full travel: 0.4 moves the item between
            // 0.2 below and 0.2 above its offset. m_hoverSpeed is in radians per second, so 2
            // gives a cycle of about 3.14 s.
            const float bob = std::sin(static_cast<float>(quill::Time::SinceSceneLoad()) * m_hoverSpeed) * 0.5f *
                              m_hoverHeight;
            quill::Transform& self = GetTransform();
            // The offset is added along world axes and does not turn with the character, even when
            // m_rotateWithPlayer is set.
            self.SetPosition(quill::Vec3(at.x + m_carryOffset.x, at.y + m_carryOffset.y + bob, at.z + m_carryOffset.z));
            if (m_rotateWithPlayer) {
                quill::Vec3 euler = self.EulerAngles();
                // Only the heading is copied; the item keeps its own pitch and roll.
                euler.y = character.EulerAngles().y;
                self.SetEulerAngles(euler);
            }
        }
        co_await quill::NextFrame{};
    }
}

void CarriableObject::EndCarry() {
    StopRoutine(m_keepPositionRoutine);
    // Emitted before the destruction, because the trace reads the path of the item's object.
    Trace("ended");
    GetRuntime().Destroy(GetGameObject());
}

void CarriableObject::CustomEvents() { m_customEventOnCarry.Invoke(); }

void CarriableObject::UpdateParticleState() {
    quill::ParticleSystem* highlight = m_highlightParticle.Get();
    // An item that cannot be picked up yet has its highlight left as it is, neither started nor
    // stopped. After a pick-up the reference is null and this returns at once.
    if (!highlight || !m_canBePickedUp) return;
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    // Carrying any object stops the highlight, as StartCarry would refuse this item. Play is
    // called only on a stopped system, since this runs every frame.
    if (player && player->CarriesObject()) highlight->Stop();
    else if (!highlight->IsPlaying()) highlight->Play();
}

void CarriableObject::Trace(const char* state) const {
    quill::Trace::Emit("carry", {{"item", GetGameObject().Path()}, {"state", state}});
}

}  // namespace game
