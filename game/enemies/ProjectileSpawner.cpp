#include "game/enemies/ProjectileSpawner.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/enemies/Projectile.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ProjectileSpawner>("ProjectileSpawner", [](auto& t) {
    t.Field("m_initializeOnStart", &ProjectileSpawner::m_initializeOnStart);
    t.Field("m_projectilePrefab", &ProjectileSpawner::m_projectilePrefab);
    t.Field("m_projectileSpawnNode", &ProjectileSpawner::m_projectileSpawnNode);
    t.Field("m_shootInterval", &ProjectileSpawner::m_shootInterval);
    t.Field("m_shootAudio", &ProjectileSpawner::m_shootAudio);
    t.Operation("Initialize", &ProjectileSpawner::Initialize);
    t.Operation("Stop", &ProjectileSpawner::Stop);
    t.Operation("Shoot", &ProjectileSpawner::Shoot);
    t.Operation("ShootDefault", &ProjectileSpawner::ShootDefault);
});

std::optional<level_setup::Problem> SetupProblem(const ProjectileSpawner& s) {
    if (s.m_shootInterval <= 0.0f)
        return level_setup::Problem{"ProjectileSpawner.m_shootInterval",
                                    "ProjectileSpawner needs a positive m_shootInterval (otherwise it shoots every frame)"};
    return std::nullopt;
}
const bool kChecked = level_setup::CheckContent<ProjectileSpawner>(&SetupProblem);
}  // namespace

void ProjectileSpawner::OnFirstFrame() {
    if (m_initializeOnStart) Initialize();
}

void ProjectileSpawner::Initialize() {
    if (!level_setup::Accept(SetupProblem(*this), GetGameObject())) return;
    m_initialized = true;
    m_shootSequence.Restart(*this, ShootSequence());
}

void ProjectileSpawner::Stop() { m_shootSequence.Stop(); }

quill::Routine ProjectileSpawner::ShootSequence() {
    while (true) {
        Shoot();
        co_await quill::Seconds{m_shootInterval};
    }
}

Projectile* ProjectileSpawner::Spawn() {
    const quill::GameObject* node = m_projectileSpawnNode.Get();
    const quill::Transform& at = node ? node->GetTransform() : GetTransform();
    quill::GameObject* shot = quill::Resources::Instantiate(m_projectilePrefab.Name(), at.Position(), at.Rotation());
    if (!shot) return nullptr;  // the library has logged it
    if (m_shootAudio.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_shootAudio, at.Position());
    Projectile* projectile = shot->GetComponent<Projectile>();
    if (!projectile)
        quill::Log::Error(GetGameObject().Path() + ": m_projectilePrefab: \"" + m_projectilePrefab.Name() +
                          "\" has no Projectile");
    return projectile;
}

void ProjectileSpawner::Shoot() { Spawn(); }

void ProjectileSpawner::ShootDefault() {
    if (Projectile* p = Spawn()) p->ShootDefault();
}

void ProjectileSpawner::ShootWithForce(quill::Vec3 force) {
    if (Projectile* p = Spawn()) p->ShootWithForce(force);
}

}  // namespace game
