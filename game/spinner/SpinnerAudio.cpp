/*
 * Turns each request for a wheel sound into one call on the audio manager: the named methods only
 * pick the clip, and PlayFlat makes the call. PlayFlat is static, so another component can play a
 * clip of its own without holding a SpinnerAudio, as the collect button does.
 */
#include "game/spinner/SpinnerAudio.h"

#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SpinnerAudio>("SpinnerAudio", [](auto& t) {
    t.Field("m_spinningTick", &SpinnerAudio::m_spinningTick);
    t.Field("m_normalWin", &SpinnerAudio::m_normalWin);
    t.Field("m_bigWin", &SpinnerAudio::m_bigWin);
    t.Field("m_pageAppear", &SpinnerAudio::m_pageAppear);
    t.Field("m_pageDisappear", &SpinnerAudio::m_pageDisappear);
});
}  // namespace

void SpinnerAudio::PlayFlat(const AudioClipData& clip) {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(clip);
}

void SpinnerAudio::PlayTick() { PlayFlat(m_spinningTick); }
void SpinnerAudio::PlayWinAudio(bool bigWin) { PlayFlat(bigWin ? m_bigWin : m_normalWin); }
void SpinnerAudio::PlayAppear() { PlayFlat(m_pageAppear); }
void SpinnerAudio::PlayDisappear() { PlayFlat(m_pageDisappear); }

}  // namespace game
