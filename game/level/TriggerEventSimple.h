// A light trigger volume that only invokes a callback list: fired by the character (optionally gated by
// CustomRequirements) or by a listed triggerable object, and only while the level plays. Expects a collider on
// its object (made a trigger on the first frame) and the level's GameManager and PlayerCharacter.
#pragma once

#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class CameraEventSequence;
class CustomRequirements;

class TriggerEventSimple : public quill::Component, public quill::ContactReceiver {
public:
    bool m_allowMultipleRuns = false;
    bool m_stopPlayerOnTrigger = true;
    bool m_activated = false;  // runtime
    bool m_triggerableByPlayer = true;
    std::vector<int> m_triggerableObjectIdentifiers;
    quill::Ref<CustomRequirements> m_triggerRequirements;
    quill::CallbackList m_customEvents;
    quill::Ref<CameraEventSequence> m_cameraSequence;

    // Only while the level plays: the character (tag "Player") when allowed and the requirements pass, else an
    // object whose TriggerableObject identifier is listed (that path skips the requirements).
    bool ShouldTrigger(const quill::GameObject* entering) const;
    // Fires (once only, unless multiple runs are allowed), whatever the level state.
    void Trigger();
    void StartCustomEvents();

    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
