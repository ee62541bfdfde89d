// Fires a list of trigger events one after another, each held for its own time (and reverted afterwards when
// the event asks for it), optionally looping. Entered by the character or a listed object in any level state.
// Expects its events to be set (the content check refuses an item without one); a revive resets it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class CameraEventSequence;
class TriggerEvent;

class TriggerEventSequence : public quill::Component, public quill::ContactReceiver {
public:
    struct SequenceItem {
        quill::Ref<::game::TriggerEvent> TriggerEvent;  // the event to fire
        float ActiveTime = 0.0f;                        // seconds to wait after firing it
    };

    bool m_rewindOnRevive = true;
    quill::Ref<CameraEventSequence> m_cameraSequence;
    bool m_triggerableByPlayer = true;
    std::vector<int> m_triggerableObjectIdentifiers;
    quill::Ref<::game::TriggerEvent> m_initialTrigger;  // fired once, when the sequence starts
    float m_delayBeforeSequenceStart = 0.0f;            // set to 0 once a pass has completed
    std::vector<SequenceItem> m_sequence;
    bool m_loop = false;
    bool m_activated = false;  // runtime
    quill::RoutineHandle m_sequenceRoutine;
    int PassesStarted = 0;  // runtime: passes begun since the level loaded (for diagnostics and tests)

    // The character (tag "Player") when allowed, else an object whose TriggerableObject identifier is listed.
    // No level-state test: a sequence may be entered during the introduction or after the level ended.
    bool ShouldTrigger(const quill::GameObject* entering) const;
    // Starts a pass (the initial event and the camera sequence only on the first start).
    void Trigger();
    // Stops the running pass and ends the looping.
    void StopSequence();
    // Forgets the run so that the sequence can be entered again (only with m_rewindOnRevive).
    void OnRevive();

    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Routine EventSequence();

    quill::Connection m_reviveConnection;
};

}  // namespace game
