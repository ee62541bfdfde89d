/*
 * Runs a configurable set of effects when the character or a listed object enters the trigger.
 * ShouldTrigger filters the entry, and Trigger then does the immediate part (camera, stopping the
 * character, clips, activation sound) and starts one routine for each delayed group. The routines
 * run side by side, each with its own delay, so the order in which their effects appear comes from
 * those delays and not from the order of the starts. Revert undoes the object and particle lists,
 * and OnRevive builds on it to rewind the animations as well.
 */
#include "game/level/TriggerEvent.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraEventSequence.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/SceneLists.h"
#include "game/level/TriggerFilter.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<TriggerEvent>("TriggerEvent", [](auto& t) {
    t.Field("m_rewindOnRevive", &TriggerEvent::m_rewindOnRevive);
    t.Field("m_allowMultipleRuns", &TriggerEvent::m_allowMultipleRuns);
    t.Field("m_revertAfter", &TriggerEvent::m_revertAfter);
    t.Field("m_stopPlayerOnTrigger", &TriggerEvent::m_stopPlayerOnTrigger);
    t.Field("m_triggerableByPlayer", &TriggerEvent::m_triggerableByPlayer);
    t.Field("m_triggerableObjectIdentifiers", &TriggerEvent::m_triggerableObjectIdentifiers);
    t.Field("m_cameraSequence", &TriggerEvent::m_cameraSequence);
    t.Field("m_hideObjects", &TriggerEvent::m_hideObjects);
    t.Field("m_showObjects", &TriggerEvent::m_showObjects);
    t.Field("m_delayBeforeHideShowObjects", &TriggerEvent::m_delayBeforeHideShowObjects);
    t.Field("m_moveObjects", &TriggerEvent::m_moveObjects);
    t.Field("m_moveDirection", &TriggerEvent::m_moveDirection);
    t.Field("m_moveSpeed", &TriggerEvent::m_moveSpeed);
    t.Field("m_moveTime", &TriggerEvent::m_moveTime);
    t.Field("m_delayBeforeMove", &TriggerEvent::m_delayBeforeMove);
    t.Field("m_playParticles", &TriggerEvent::m_playParticles);
    t.Field("m_stopParticles", &TriggerEvent::m_stopParticles);
    t.Field("m_delayBeforePlayStopParticles", &TriggerEvent::m_delayBeforePlayStopParticles);
    t.Field("m_playAnimations", &TriggerEvent::m_playAnimations);
    t.Field("m_stopAnimations", &TriggerEvent::m_stopAnimations);
    t.Field("m_delayBeforePlayStopAnimations", &TriggerEvent::m_delayBeforePlayStopAnimations);
    t.Field("m_specificClips", &TriggerEvent::m_specificClips);
    t.Field("m_eventAudio", &TriggerEvent::m_eventAudio);
    t.Field("m_activationAudio", &TriggerEvent::m_activationAudio);
    t.Field("m_delayBeforeEventAudio", &TriggerEvent::m_delayBeforeEventAudio);
    t.Field("m_customEvents", &TriggerEvent::m_customEvents);
    t.Field("m_delayBeforeCustomEvents", &TriggerEvent::m_delayBeforeCustomEvents);
    t.Field("m_bgTrack", &TriggerEvent::m_bgTrack);
    t.Operation("Trigger", &TriggerEvent::Trigger);
    t.Operation("Revert", &TriggerEvent::Revert);
    t.Operation("StartCustomEvents", &TriggerEvent::StartCustomEvents);
});

}  // namespace

bool TriggerEvent::ShouldTrigger(const quill::GameObject* entering) const {
    // The test for play guards entries only; Trigger called as an operation skips it, along with
    // the filter on who entered.
    if (!entering || !GameManager::IsPlaying()) return false;
    if (m_triggerableByPlayer && entering->CompareTag("Player")) return true;
    // An object tagged "Player" gets here too when m_triggerableByPlayer is off, and can still
    // match through the identifier list.
    return IsListedTriggerable(m_triggerableObjectIdentifiers, *entering);
}

void TriggerEvent::OnTriggerEnter(quill::Collider& other) {
    if (ShouldTrigger(&other.GetGameObject())) Trigger();
}

void TriggerEvent::Trigger() {
    // Without multiple runs the first call uses the event up; later calls return before any
    // effect.
    if (!m_allowMultipleRuns && m_activated) return;
    if (CameraEventSequence* sequence = m_cameraSequence.Get()) sequence->Activate();
    PlayerCharacter* player = PlayerCharacter::Instance.Get();
    if (m_stopPlayerOnTrigger && player) player->StopForceMove();
    m_activated = true;

    StartRoutine(CustomEvents());
    StartRoutine(HideShowObjects());
    StartRoutine(MoveObjects());
    StartRoutine(PlayStopParticles());
    StartRoutine(PlayStopAnimations());

    for (const AnimationData& clip : m_specificClips) clip.Play();

    AudioManager* audio = AudioManager::Instance.Get();
    if (audio && !m_activationAudio.Sets.empty()) audio->PlaySFX(m_activationAudio, GetTransform().Position());
    // With an event clip the background track isn't started here but handed to the routine, which
    // passes both on after the delay. Without one the track starts at once, and
    // m_delayBeforeEventAudio plays no part.
    if (m_eventAudio.IsValid()) StartRoutine(PlayEventAudioClip(m_bgTrack));
    else if (m_bgTrack.IsValid() && audio) audio->PlayMusic(m_bgTrack);

    // Reaching an event leaves any hazard zone, so the revive point follows the character again.
    if (player) player->IsInHazardZone = false;
}

void TriggerEvent::StartCustomEvents() {
    // The lists are invoked in their stored order.
    for (const quill::CallbackList& list : m_customEvents) list.Invoke();
}

quill::Routine TriggerEvent::CustomEvents() {
    co_await quill::Seconds{m_delayBeforeCustomEvents};
    StartCustomEvents();
}

quill::Routine TriggerEvent::HideShowObjects() {
    co_await quill::Seconds{m_delayBeforeHideShowObjects};
    // Hiding comes first, so an object in both lists ends up shown.
    quill::SetActive(m_hideObjects, false);
    quill::SetActive(m_showObjects, true);
}

quill::Routine TriggerEvent::MoveObjects() {
    // Leaving at once spares an event with nothing to move the wait and a loop that would run
    // every frame.
    if (m_moveObjects.empty()) co_return;
    co_await quill::Seconds{m_delayBeforeMove};
    float t = 0.0f;
    // The body runs before the test, so there is at least one step. t is the elapsed share of the
    // move time: with a time of 2 seconds and frames of 0.5 it goes 0.25, 0.5, 0.75, 1.0, 1.25,
    // and since 1.0 still continues, the objects make five steps.
    do {
        // The frame time must be read anew after each wait. The direction isn't normalised, so its
        // length scales the speed: (0, 2, 0) at a speed of 3 moves 6 units per second.
        const float dt = static_cast<float>(quill::Time::DeltaTime());
        for (const auto& o : m_moveObjects)
            if (quill::GameObject* object = o.Get()) object->GetTransform().Translate(m_moveDirection * m_moveSpeed * dt);
        // A move time of 0 (or less) makes a single step.
        t = m_moveTime > 0.0f ? t + dt / m_moveTime : 2.0f;
        co_await quill::NextFrame{};
    } while (t <= 1.0f);
}

quill::Routine TriggerEvent::PlayStopParticles() {
    co_await quill::Seconds{m_delayBeforePlayStopParticles};
    PlayAll(m_playParticles);
    // Stopping comes after playing, so a system in both lists ends up stopped.
    StopAll(m_stopParticles);
}

quill::Routine TriggerEvent::PlayStopAnimations() {
    co_await quill::Seconds{m_delayBeforePlayStopAnimations};
    for (const auto& a : m_playAnimations)
        if (quill::Animation* animation = a.Get()) animation->Play();
    for (const auto& a : m_stopAnimations)
        if (quill::Animation* animation = a.Get()) animation->Stop();
}

// The track is taken by value because the routine outlives the call: its own copy holds the track
// chosen at the trigger, even if m_bgTrack changes during the delay. m_eventAudio is read only
// after the wait.
quill::Routine TriggerEvent::PlayEventAudioClip(AudioClipData music) {
    co_await quill::Seconds{m_delayBeforeEventAudio};
    // The manager is looked up after the wait, since one found before it could be gone by now.
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->InterruptMusicWithClip(m_eventAudio, music);
}

// Mirrors the hide, show and particle lists at once, without their delays. It touches nothing
// else, so a caller of the operation gets no change to animations or sound.
void TriggerEvent::Revert() {
    quill::SetActive(m_hideObjects, true);
    quill::SetActive(m_showObjects, false);
    StopAll(m_playParticles);
    PlayAll(m_stopParticles);
}

void TriggerEvent::OnEnable() {
    if (m_rewindOnRevive) m_reviveConnection = GameManager::OnRevive.Subscribe(this, &TriggerEvent::OnRevive);
}

void TriggerEvent::OnDisable() { m_reviveConnection.Disconnect(); }

void TriggerEvent::OnRevive() {
    // The flag may have been cleared since OnEnable subscribed, so it is tested again.
    if (!m_rewindOnRevive) return;
    // Objects are switched back on before the animations below are sampled and played.
    Revert();
    // Animations that the event started go back to time 0 of their default clip; those without a
    // default clip name are skipped, as there is nothing to sample.
    for (const auto& a : m_playAnimations)
        if (quill::Animation* animation = a.Get(); animation && !animation->DefaultClip().empty())
            animation->Sample(animation->DefaultClip(), 0.0f);
    // Animations that the event stopped are set playing again.
    for (const auto& a : m_stopAnimations)
        if (quill::Animation* animation = a.Get()) animation->Play();
    for (const AnimationData& clip : m_specificClips) clip.Rewind();
}

}  // namespace game
