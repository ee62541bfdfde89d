// The prize wheel's collect button: shows the prize won and pays it out as sugar cubes, with its particles and
// sound, then closes the page. Expects the prize text, particle and sound (each may be missing).
#pragma once

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioClipData.h"

namespace game {

class SpinnerButtonCollect : public quill::Component {
public:
    quill::Ref<quill::Text> m_prize;
    int m_prizeAmount = 0;
    quill::Ref<quill::ParticleSystem> m_collectParticle;
    AudioClipData m_collectAudio;

    void Initialize(int prize);
    void Collect();
};

}  // namespace game
