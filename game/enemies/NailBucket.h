// A bucket of nails in the car boss's arena: the character walking into it spills one nail (a new object from
// m_nailPrefab, thrown up and spun) that becomes the boss's obstacle, and the bucket is gone. Expects a trigger
// collider on its object, a nail template with a rigid body and a collider, and a PuzzleBoss004Manager in the
// scene.
#pragma once

#include <optional>

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"
#include "game/level/LevelSetup.h"

namespace game {

class PuzzleBoss004Manager;

class NailBucket : public quill::Component, public quill::ContactReceiver {
public:
    // The spilled nail's push: up, in the continuous mode, and its spin about the bucket's own axes.
    static constexpr float kNailLift = 40.0f;
    static constexpr float kSpinForward = 100.0f, kSpinRight = 150.0f, kSpinUp = 75.0f;

    quill::TemplateRef m_nailPrefab;
    quill::Ref<quill::ParticleSystem> m_explosionParticle;
    AudioClipData m_hitAudio;
    quill::Ref<PuzzleBoss004Manager> m_bossManager;  // runtime, looked up on use
    bool m_used = false;

    // Spills the nail once. Without a manager in the scene, or without a nail template, it logs the fault and
    // changes nothing.
    void Trigger();
    void OnTriggerEnter(quill::Collider& other) override;

    // The content's rule: a trigger collider and a usable nail template; NailProblem is the template's part.
    static std::optional<level_setup::Problem> Problem(const NailBucket& bucket);
    static std::optional<level_setup::Problem> NailProblem(const NailBucket& bucket);
};

}  // namespace game
