/*
 * Gives both clips to the AudioManager in a single call, so the passage from the event clip to the
 * new music is handled there and no timing is kept here.
 */
#include "game/level/EventPlayEventAudio.h"

#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EventPlayEventAudio>("EventPlayEventAudio", [](auto& t) {
    t.Field("m_eventAudio", &EventPlayEventAudio::m_eventAudio);
    t.Field("m_newMusic", &EventPlayEventAudio::m_newMusic);
    t.Operation("Activate", &EventPlayEventAudio::Activate);
});
}  // namespace

void EventPlayEventAudio::Activate() {
    if (AudioManager* audio = AudioManager::Get()) audio->InterruptMusicWithClip(m_eventAudio, m_newMusic);
}

}  // namespace game
