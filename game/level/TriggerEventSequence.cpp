/*
 * Entry and direct calls meet in Trigger, which starts EventSequence as a routine that fires the
 * listed events in turn, holds each for its ActiveTime and reverts those that ask for it.
 * m_activated closes the volume after the first start and keeps the initial event and the camera
 * sequence from running again; a revive clears it. m_sequenceRoutine is the handle by which
 * StopSequence and OnRevive end a pass part-way.
 */
#include "game/level/TriggerEventSequence.h"

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraEventSequence.h"
#include "game/core/GameManager.h"
#include "game/level/TriggerEvent.h"
#include "game/level/TriggerFilter.h"

namespace game {
namespace {

// The initial event and the camera sequence are not checked because Trigger skips either one when
// it is unset, whereas an item without an event has nothing to fire.
const bool kChecked = quill::ContentLibrary::AddComponentCheck<TriggerEventSequence>(
    [](const TriggerEventSequence& sequence, const quill::ContentLibrary::ObjectReport& report) {
        for (size_t i = 0; i < sequence.m_sequence.size(); ++i)
            if (!sequence.m_sequence[i].TriggerEvent.Get())
                report("TriggerEventSequence.m_sequence[" + std::to_string(i) + "].TriggerEvent",
                       "every item of a sequence needs the trigger event it fires");
    });

const bool kRegistered = [] {
    using Item = TriggerEventSequence::SequenceItem;
    quill::RegisterRecord<Item>("SequenceItem", [](auto& r) {
        r.Field("TriggerEvent", &Item::TriggerEvent);
        r.Field("ActiveTime", &Item::ActiveTime);
    });
    return quill::TypeRegistry::Register<TriggerEventSequence>("TriggerEventSequence", [](auto& t) {
        t.Field("m_rewindOnRevive", &TriggerEventSequence::m_rewindOnRevive);
        t.Field("m_cameraSequence", &TriggerEventSequence::m_cameraSequence);
        t.Field("m_triggerableByPlayer", &TriggerEventSequence::m_triggerableByPlayer);
        t.Field("m_triggerableObjectIdentifiers", &TriggerEventSequence::m_triggerableObjectIdentifiers);
        t.Field("m_initialTrigger", &TriggerEventSequence::m_initialTrigger);
        t.Field("m_delayBeforeSequenceStart", &TriggerEventSequence::m_delayBeforeSequenceStart);
        t.Field("m_sequence", &TriggerEventSequence::m_sequence);
        t.Field("m_loop", &TriggerEventSequence::m_loop);
        t.Operation("Trigger", &TriggerEventSequence::Trigger);
        t.Operation("StopSequence", &TriggerEventSequence::StopSequence);
    });
}();

}  // namespace

bool TriggerEventSequence::ShouldTrigger(const quill::GameObject* entering) const {
    if (!entering) return false;
    if (m_triggerableByPlayer && entering->CompareTag("Player")) return true;
    return IsListedTriggerable(m_triggerableObjectIdentifiers, *entering);
}

void TriggerEventSequence::OnTriggerEnter(quill::Collider& other) {
    // The test on m_activated makes the volume one-shot; Trigger itself does not refuse a repeated
    // call.
    if (!m_activated && ShouldTrigger(&other.GetGameObject())) Trigger();
}

void TriggerEventSequence::Trigger() {
    if (!m_activated) {
        if (TriggerEvent* initial = m_initialTrigger.Get()) initial->Trigger();
        if (CameraEventSequence* camera = m_cameraSequence.Get()) camera->Activate();
    }
    m_activated = true;
    // A direct call while a pass runs starts a second pass alongside; the handle follows the newest.
    m_sequenceRoutine = StartRoutine(EventSequence());
}

// With a start delay of 2 and ActiveTimes of 3 and 1, the first event fires about 2 seconds in,
// the second at about 5, and the pass ends at about 6; each item also takes one extra frame.
quill::Routine TriggerEventSequence::EventSequence() {
    // Each pass begins with the start delay, which is a wait even at 0: an empty looping sequence makes one pass
    // per frame instead of spinning inside one. Later passes run on in this routine, so the handle stays valid.
    do {
        ++PassesStarted;
        co_await quill::Seconds{m_delayBeforeSequenceStart};
        for (size_t i = 0; i < m_sequence.size(); ++i) {
            // Copied before the wait so that the revert goes to the very event fired here, and
            // resolved again afterwards because that event may be gone by then.
            const quill::Ref<TriggerEvent> event = m_sequence[i].TriggerEvent;
            if (TriggerEvent* e = event.Get())
                e->Trigger();
            else
                quill::Log::Error("Couldn't find the trigger event of item " + std::to_string(i) +
                                  " of TriggerEventSequence on \"" + GetGameObject().Path() + "\"");
            co_await quill::Seconds{m_sequence[i].ActiveTime};
            if (TriggerEvent* e = event.Get(); e && e->m_revertAfter) e->Revert();
            co_await quill::NextFrame{};
        }
        m_delayBeforeSequenceStart = 0.0f;
    } while (m_loop);
}

// Clearing m_loop outlasts the stopped pass, so a later Trigger plays the list once. m_activated
// stays set, so entering the volume does not restart the sequence, and an event still being held
// is not reverted.
void TriggerEventSequence::StopSequence() {
    StopRoutine(m_sequenceRoutine);
    m_loop = false;
}

void TriggerEventSequence::OnEnable() {
    if (m_rewindOnRevive)
        m_reviveConnection = GameManager::OnRevive.Subscribe(this, &TriggerEventSequence::OnRevive);
}

void TriggerEventSequence::OnDisable() { m_reviveConnection.Disconnect(); }

void TriggerEventSequence::OnRevive() {
    // Tested again because the flag may have been turned off since OnEnable subscribed.
    if (!m_rewindOnRevive) return;
    m_activated = false;
    StopRoutine(m_sequenceRoutine);
}

}  // namespace game
