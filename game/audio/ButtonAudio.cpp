/*
 * Registers the component's two clips as designer fields and plays one per pointer event. Both
 * handlers share a helper that leaves the sound out when the clip is invalid or no AudioManager
 * exists.
 */
#include "game/audio/ButtonAudio.h"

#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ButtonAudio>("ButtonAudio", [](auto& t) {
    t.Field("m_downAudio", &ButtonAudio::m_downAudio);
    t.Field("m_upAudio", &ButtonAudio::m_upAudio);
});

void PlayIfValid(const AudioClipData& data) {
    if (!data.IsValid()) return;
    if (AudioManager* manager = AudioManager::Instance.Get()) manager->PlaySFX(data, false);
}
}  // namespace

void ButtonAudio::OnPointerDown(const quill::PointerEvent&) { PlayIfValid(m_downAudio); }
void ButtonAudio::OnPointerUp(const quill::PointerEvent&) { PlayIfValid(m_upAudio); }

}  // namespace game
