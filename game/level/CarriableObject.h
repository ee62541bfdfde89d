// An item the character picks up by walking into it (a piece of cheese, a lid, a shield) and then carries,
// shrunken and bobbing above its head, until a level event ends the carry, which removes the item. The
// character holds one item at a time. Expects a trigger collider and a (kinematic) Rigidbody on its object, so
// that its trigger also registers inside a delivery trigger, and the level's GameManager and PlayerCharacter.
#pragma once

#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"

namespace game {

class CarriableObject : public quill::Component, public quill::ContactReceiver {
public:
    bool m_enabledOnStart = true;  // pickable from the start
    quill::Vec3 m_carryOffset{0.0f};  // from the character's position while carried (world axes)
    std::vector<quill::Ref<quill::GameObject>> m_hideObjects;  // deactivated on pickup (a pedestal, hints)
    quill::Ref<quill::ParticleSystem> m_highlightParticle;     // optional; draws attention while pickable
    bool m_rotateWithPlayer = false;
    float m_scaleFactor = 0.5f;  // the item's scale is multiplied by it on pickup
    float m_hoverHeight = 1.0f;  // peak to peak height of the bobbing
    float m_hoverSpeed = 1.0f;   // radians per second
    AudioClipData m_pickupAudio;
    quill::CallbackList m_customEventOnCarry;
    // Runtime.
    bool m_activated = false;  // picked up
    bool HasBeenUsed = false;
    bool m_canBePickedUp = true;  // taken from m_enabledOnStart on the first frame

    void SetPickable(bool pickable) { m_canBePickedUp = pickable; }
    // The pickup: only during play, with nothing carried and the item pickable.
    void StartCarry();
    // Stops following the character and removes the item.
    void EndCarry();
    void CustomEvents();
    void SetUsed(bool used) { HasBeenUsed = used; }
    // The highlight plays while the item is pickable and nothing is carried; an unpickable item's is left alone.
    void UpdateParticleState();

    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine KeepPosition();
    void Trace(const char* state) const;

    quill::RoutineHandle m_keepPositionRoutine;
    bool m_setUp = true;
};

}  // namespace game
