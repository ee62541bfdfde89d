/*
 * Runs one endless routine that switches the deadly object, the water and the sound on together,
 * waits, switches them off together and waits again. The flag behind IsSpraying changes in the
 * same steps. With a first delay of 1, a duration of 2 and an interval of 3, it sprays from second
 * 1 to 3 and again from 6 to 8.
 */
#include "game/enemies/FireHydrantHenchman.h"

#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<FireHydrantHenchman>("FireHydrantHenchman", [](auto& t) {
    t.Field("m_deathObject", &FireHydrantHenchman::m_deathObject);
    t.Field("m_waterParticleSystems", &FireHydrantHenchman::m_waterParticleSystems);
    t.Field("m_attackAudio", &FireHydrantHenchman::m_attackAudio);
    t.Field("m_attackDuration", &FireHydrantHenchman::m_attackDuration);
    t.Field("m_attackInterval", &FireHydrantHenchman::m_attackInterval);
    t.Field("m_delayBeforeFirstAttack", &FireHydrantHenchman::m_delayBeforeFirstAttack);
});
}  // namespace

void FireHydrantHenchman::OnFirstFrame() { m_sequence.Restart(*this, Sequence()); }

quill::Routine FireHydrantHenchman::Sequence() {
    co_await quill::Seconds{m_delayBeforeFirstAttack};
    while (true) {
        m_spraying = true;
        quill::SetActive(m_deathObject, true);
        // The returned source is kept because a looped sound does not end by itself and has to be
        // stopped with the spray.
        if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_attackAudio.IsValid())
            m_attackAudioSource = audio->PlaySFX(m_attackAudio, &GetGameObject(), true);
        for (const auto& p : m_waterParticleSystems)
            if (quill::ParticleSystem* ps = p.Get()) ps->Play();
        co_await quill::Seconds{m_attackDuration};
        m_spraying = false;
        for (const auto& p : m_waterParticleSystems)
            if (quill::ParticleSystem* ps = p.Get()) ps->Stop();
        quill::SetActive(m_deathObject, false);
        // Stopping hands the pooled source back, so the pool stays as large as one spray needs.
        if (quill::AudioSource* source = m_attackAudioSource.Get()) source->Stop();
        // If the next spray gets no sound, a kept reference would let its end stop a pooled source
        // that may by then be in use elsewhere.
        m_attackAudioSource = {};
        co_await quill::Seconds{m_attackInterval};
        // With both times at zero or below, neither wait is sure to suspend, and the loop could
        // hold the game in one frame.
        if (m_attackDuration <= 0.0f && m_attackInterval <= 0.0f) co_await quill::NextFrame{};
    }
}

}  // namespace game
