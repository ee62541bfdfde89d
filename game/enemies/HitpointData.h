// The hit points of an enemy, one record per stage: each stage shows its objects and particles and plays its
// sound while current, and may give the enemy its own speed. Expects at least one record (zero is a content error).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"

namespace game {

class HitpointData : public quill::Component {
public:
    // One stage: the last record is the first stage shown, record 0 the last one before death.
    struct Hitpoint {
        std::vector<quill::Ref<quill::GameObject>> VisibleObjects;
        std::vector<quill::Ref<quill::ParticleSystem>> Particles;
        AudioClipData StartAudio;  // optional
        float Speed = 0.0f;        // the enemy's speed during this stage, with UseSpeedValues

        // Shows the stage, playing its sound at `at`.
        void Activate(const quill::Transform& at) const;
        void Disable() const;
    };

    std::vector<Hitpoint> m_hitpointData;
    bool UseSpeedValues = false;

    // Index of the current stage; -1 when dead (or before Initialize).
    int CurrentHitpoint() const { return m_current; }
    bool IsDead() const { return m_isDead; }
    int MaxHitpoints() const { return static_cast<int>(m_hitpointData.size()); }
    // The current record, or none when dead or uninitialised.
    const Hitpoint* GetCurrentHitpointData() const;

    // Once: the last record becomes current and is shown. Without records it logs an error and does nothing.
    void Initialize();
    // Takes one stage away, showing the next one, or marks death after the last.
    void GetHit();

private:
    int m_current = -1;
    bool m_isDead = false;
    bool m_initialized = false;
};

}  // namespace game
