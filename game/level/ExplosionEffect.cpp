/*
 * Makes and plays a break effect in two separate steps. SpawnFor instantiates the template as a
 * child of its owner, so the effect moves along with it, and hands back the component; nothing is
 * shown until Play is called. Play then cuts the effect loose before it starts anything.
 */
#include "game/level/ExplosionEffect.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ExplosionEffect>("ExplosionEffect", [](auto& t) {
    t.Field("m_objectsToShow", &ExplosionEffect::m_objectsToShow);
    t.Field("m_particlesToPlay", &ExplosionEffect::m_particlesToPlay);
    t.Field("m_tintParticles", &ExplosionEffect::m_tintParticles);
    t.Field("m_breakAudio", &ExplosionEffect::m_breakAudio);
    t.Operation("Play", &ExplosionEffect::Play);
});
}  // namespace

void ExplosionEffect::Play() {
    // Detaching comes first and keeps the world pose, so the debris, particles and sound below all
    // happen where the owner stood.
    GetTransform().SetParent(nullptr, true);
    quill::SetActive(m_objectsToShow, true);
    for (const auto& p : m_particlesToPlay) {
        quill::ParticleSystem* system = p.Get();
        if (!system) continue;
        // The tint is written before the system starts, so its first particles already have it. A
        // system without a renderer still plays, untinted.
        if (auto* renderer = system->GetGameObject().GetComponent<quill::Renderer>())
            renderer->MaterialInstance().color = m_tintParticles;
        system->Play();
    }
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_breakAudio.IsValid())
        audio->PlaySFX(m_breakAudio, GetTransform().Position());
}


ExplosionEffect* ExplosionEffect::SpawnFor(quill::Component& owner, const quill::TemplateRef& prefab) {
    if (prefab.Empty()) {
        quill::Log::Error("Couldn't find an explosion effect template on " + owner.GetGameObject().Path());
        return nullptr;
    }
    quill::Transform& at = owner.GetTransform();
    quill::GameObject* effect = quill::Resources::Instantiate(prefab, at.Position(), quill::Quat(1, 0, 0, 0), &at);
    // Callers must handle null from here as well as from an empty template or one lacking the
    // component.
    if (!effect) return nullptr;
    ExplosionEffect* found = effect->GetComponent<ExplosionEffect>();
    if (!found) quill::Log::Error("Couldn't find ExplosionEffect on the template " + prefab.Name());
    return found;
}

}  // namespace game
