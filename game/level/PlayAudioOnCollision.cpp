/*
 * Plays one clip on the first collision and then gives up the component. The flag is set before
 * anything else, and removal follows even when no AudioManager exists to play the sound.
 */
#include "game/level/PlayAudioOnCollision.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PlayAudioOnCollision>("PlayAudioOnCollision", [](auto& t) {
    t.Field("m_audio", &PlayAudioOnCollision::m_audio);
});
}  // namespace

void PlayAudioOnCollision::OnCollisionEnter(const quill::Collision&) {
    if (m_played) return;
    m_played = true;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_audio, GetTransform().Position());
    Destroy();
}

}  // namespace game
