// The break effect of a breakable (and of the race's score objects): detaches from whatever carries it so it
// survives that object's deactivation, shows its debris, plays its tinted particle systems and its break sound.
// Expects its debris inactive and its particle systems not playing on awake in the content.
#pragma once

#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"

namespace game {

class ExplosionEffect : public quill::Component {
public:
    std::vector<quill::Ref<quill::GameObject>> m_objectsToShow;   // debris, broken halves
    std::vector<quill::Ref<quill::ParticleSystem>> m_particlesToPlay;
    quill::Color m_tintParticles = quill::Color::White;           // each played system's material colour
    AudioClipData m_breakAudio;                                   // at the effect's position

    void Play();

    // Makes the breakable `owner`'s effect from `prefab` at its position, as its child; logs what is missing
    // (no template, no ExplosionEffect on it) and returns null then.
    static ExplosionEffect* SpawnFor(quill::Component& owner, const quill::TemplateRef& prefab);
};

}  // namespace game
