// Helpers for the designer lists that level scripting acts on as a whole: particle systems to start or stop
// (lists of objects to switch on or off go to quill::SetActive). Entries whose target is gone are skipped.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace game {

inline void PlayAll(const std::vector<quill::Ref<quill::ParticleSystem>>& systems) {
    for (const auto& s : systems)
        if (quill::ParticleSystem* system = s.Get()) system->Play();
}

inline void StopAll(const std::vector<quill::Ref<quill::ParticleSystem>>& systems) {
    for (const auto& s : systems)
        if (quill::ParticleSystem* system = s.Get()) system->Stop();
}

}  // namespace game
