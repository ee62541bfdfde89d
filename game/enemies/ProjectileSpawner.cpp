/*
 * Makes projectiles from a template, with Spawn as the one place where they are created.
 * Initialize checks the setup and then runs ShootSequence in a slot, so that Stop or another
 * Initialize ends the loop already there. Shoot leaves the launch to the projectile, while
 * ShootDefault and ShootWithForce push the one that Spawn returns. The same setup check is also
 * registered for the content.
 */
#include "game/enemies/ProjectileSpawner.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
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

// Whether the root of template `name` in `library` has a component of `type` (following a root that is itself
// an instance of another template). Unreadable files say no: the library reports them itself.
bool TemplateRootHas(const quill::ContentLibrary& library, std::string name, std::string_view type) {
    // The limit of eight templates ends the search with false when templates refer to each other
    // in a circle. If A is an instance of B, the first turn reads A's file and the second B's.
    for (int depth = 0; depth < 8 && library.HasTemplate(name); ++depth) {
        std::ifstream in(library.Folder() / "templates" / (name + ".json"));
        // The last argument turns parse exceptions off: an unreadable or malformed file gives a
        // discarded value, which the next line rejects because it is not an object.
        const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
        if (!root.is_object()) return false;
        if (const auto c = root.find("components"); c != root.end() && c->is_array())
            for (const nlohmann::json& component : *c)
                if (component.is_object() && component.value("type", "") == type) return true;
        const auto base = root.find("template");
        if (base == root.end() || !base->is_string()) return false;
        name = base->get<std::string>();
    }
    return false;
}

std::optional<level_setup::Problem> SetupProblem(const ProjectileSpawner& s) {
    if (s.m_projectilePrefab.Empty())
        return level_setup::Problem{"ProjectileSpawner.m_projectilePrefab",
                                    "ProjectileSpawner needs a projectile template (m_projectilePrefab)"};
    // The root is inspected only when a content library is current and knows the template.
    // Otherwise this step finds no problem, and a failure shows up when Spawn runs.
    if (const quill::ContentLibrary* library = quill::ContentLibrary::Current();
        library && library->HasTemplate(s.m_projectilePrefab.Name()) &&
        !TemplateRootHas(*library, s.m_projectilePrefab.Name(), "Projectile"))
        return level_setup::Problem{"ProjectileSpawner.m_projectilePrefab",
                                    "ProjectileSpawner's template \"" + s.m_projectilePrefab.Name() +
                                        "\" has no Projectile on its root (its shots would never fly)"};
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
    // A refused setup returns before the slot is touched, so a loop that is already running goes
    // on.
    if (!level_setup::Accept(SetupProblem(*this), GetGameObject())) return;
    m_initialized = true;
    m_shootSequence.Restart(*this, ShootSequence());
}

void ProjectileSpawner::Stop() { m_shootSequence.Stop(); }

quill::Routine ProjectileSpawner::ShootSequence() {
    // The loop has no exit of its own and ends only through the slot. The interval is read on each
    // turn, so a changed value counts from the next wait; at 2 seconds the shots come at about 0,
    // 2 and 4.
    while (true) {
        Shoot();
        co_await quill::Seconds{m_shootInterval};
    }
}

Projectile* ProjectileSpawner::Spawn() {
    const quill::GameObject* node = m_projectileSpawnNode.Get();
    // Without a spawn node the shots leave from the spawner's own position and rotation.
    const quill::Transform& at = node ? node->GetTransform() : GetTransform();
    quill::GameObject* shot = quill::Resources::Instantiate(m_projectilePrefab.Name(), at.Position(), at.Rotation());
    if (!shot) return nullptr;  // the library has logged it
    if (m_shootAudio.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_shootAudio, at.Position());
    // By now the object exists and its sound has been requested, so a template without a
    // Projectile still leaves an object in the scene; the callers get null and skip the launch.
    Projectile* projectile = shot->GetComponent<Projectile>();
    if (!projectile)
        quill::Log::Error(GetGameObject().Path() + ": m_projectilePrefab: \"" + m_projectilePrefab.Name() +
                          "\" has no Projectile");
    return projectile;
}

void ProjectileSpawner::Shoot() { Spawn(); }

void ProjectileSpawner::ShootDefault() {
    // This launch comes on top of the projectile's own: a template used here needs m_shootOnStart
    // off, or its first frame adds a second impulse.
    if (Projectile* p = Spawn()) p->ShootDefault();
}

void ProjectileSpawner::ShootWithForce(quill::Vec3 force) {
    if (Projectile* p = Spawn()) p->ShootWithForce(force);
}

}  // namespace game
