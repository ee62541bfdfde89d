// A hydrant that sprays on a rhythm: after a first delay its deadly volume, water and looped sound are on for the
// attack duration and off for the interval, for ever. Expects the object carrying the deadly volume; particles and
// sound are optional.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"

namespace game {

class FireHydrantHenchman : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_deathObject;
    std::vector<quill::Ref<quill::ParticleSystem>> m_waterParticleSystems;
    AudioClipData m_attackAudio;
    float m_attackDuration = 0.0f;
    float m_attackInterval = 0.0f;
    float m_delayBeforeFirstAttack = 0.0f;

    bool IsSpraying() const { return m_spraying; }

protected:
    void OnFirstFrame() override;

private:
    quill::Routine Sequence();
    quill::Ref<quill::AudioSource> m_attackAudioSource;
    quill::RoutineSlot m_sequence;
    bool m_spraying = false;
};

}  // namespace game
