#include "game/level/ExplosionEffect.h"

#include "engine/content/TypeRegistry.h"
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
    GetTransform().SetParent(nullptr, true);
    quill::SetActive(m_objectsToShow, true);
    for (const auto& p : m_particlesToPlay) {
        quill::ParticleSystem* system = p.Get();
        if (!system) continue;
        if (auto* renderer = system->GetGameObject().GetComponent<quill::Renderer>())
            renderer->MaterialInstance().color = m_tintParticles;
        system->Play();
    }
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_breakAudio.IsValid())
        audio->PlaySFX(m_breakAudio, GetTransform().Position());
}

}  // namespace game
