// A prop along the track that scores when the player's car knocks it over (Physics) or smashes it (Destroy),
// once; every contact may sound. Expects a collider (or trigger) on its object and a Rigidbody for Physics, an
// explosion template for Destroy.
#pragma once

#include <limits>
#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioClipData.h"
#include "game/audio/AudioClipDataList.h"
#include "game/level/ExplosionEffect.h"

namespace game {

class RacingScoreObject : public quill::Component, public quill::ContactReceiver {
public:
    enum class Type : int { Physics = 0, Destroy = 1 };

    Type m_type = Type::Physics;
    int m_points = 0;
    AudioClipData m_scoreAudio;
    float m_impactMultiplier = 1.0f;
    std::vector<quill::Ref<quill::GameObject>> m_objectsToHideOnCollision;
    AudioClipDataList m_collisionAudio;
    float m_minDelayBetweenAudioClips = 0.5f;
    float m_destroyAfterSeconds = 5.0f;
    quill::Ref<quill::Rigidbody> m_rb;
    float m_audioTimer = std::numeric_limits<float>::infinity();
    quill::TemplateRef m_explosionEffectPrefab;
    quill::Ref<ExplosionEffect> m_explosionEffect;
    quill::CallbackList m_customEvents;
    bool m_activated = false;

    quill::Event<> OnDestroy;  // a Destroy object broke

    // A contact with `other`: a sound, and the score when the player's car touched it first.
    void Trigger(quill::GameObject& other);
    void AddPoints();
    // Pushes the object away from the walking character and removes it later.
    void Hit();
    void Break();
    void PlayRandomAudioClip();
    void StartCustomEvents() { m_customEvents.Invoke(); }

    void OnTriggerEnter(quill::Collider& other) override;
    void OnCollisionEnter(const quill::Collision& collision) override;

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace game
