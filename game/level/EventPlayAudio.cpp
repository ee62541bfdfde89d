/*
 * Passes m_audio to the AudioManager's PlaySFX on Activate; the manager is looked up on each call,
 * and without one nothing is played.
 */
#include "game/level/EventPlayAudio.h"

#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EventPlayAudio>("EventPlayAudio", [](auto& t) {
    t.Field("m_audio", &EventPlayAudio::m_audio);
    t.Operation("Activate", &EventPlayAudio::Activate);
});
}  // namespace

void EventPlayAudio::Activate() {
    if (AudioManager* audio = AudioManager::Get()) audio->PlaySFX(m_audio);
}

}  // namespace game
