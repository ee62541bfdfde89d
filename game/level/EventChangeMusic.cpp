/*
 * Hands m_music to the AudioManager's PlayMusic when the registered Activate operation is called;
 * with no manager present the call does nothing.
 */
#include "game/level/EventChangeMusic.h"

#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EventChangeMusic>("EventChangeMusic", [](auto& t) {
    t.Field("m_music", &EventChangeMusic::m_music);
    t.Operation("Activate", &EventChangeMusic::Activate);
});
}  // namespace

void EventChangeMusic::Activate() {
    if (AudioManager* audio = AudioManager::Get()) audio->PlayMusic(m_music);
}

}  // namespace game
