// A launcher that throws projectiles made from a template at its spawn node, on a timer or when told. Expects a
// template with a Projectile, a spawn node and a positive interval; the shot sound is optional.
#pragma once

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/audio/AudioClipData.h"

namespace game {

class Projectile;

class ProjectileSpawner : public quill::Component {
public:
    bool m_initializeOnStart = false;
    quill::TemplateRef m_projectilePrefab;
    quill::Ref<quill::GameObject> m_projectileSpawnNode;
    float m_shootInterval = 0.0f;
    AudioClipData m_shootAudio;

    // Starts shooting every m_shootInterval (the first shot at once); a second call restarts the rhythm.
    void Initialize();
    void Stop();
    // One projectile, which launches itself (m_shootOnStart).
    void Shoot();
    // One projectile launched at once with its own forces, or with `force`.
    void ShootDefault();
    void ShootWithForce(quill::Vec3 force);

    bool IsShooting() const { return m_shootSequence.IsRunning(); }

protected:
    void OnFirstFrame() override;

private:
    Projectile* Spawn();
    quill::Routine ShootSequence();

    quill::RoutineSlot m_shootSequence;
    bool m_initialized = false;
};

}  // namespace game
