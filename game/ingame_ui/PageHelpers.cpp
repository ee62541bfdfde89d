/*
 * Makes playing a page sound a silent no-op without a valid clip or manager.
 */
#include "game/ingame_ui/PageHelpers.h"

#include "game/audio/AudioManager.h"

namespace game {

void PlayPageAudio(const AudioClipData& clip) {
    if (!clip.IsValid()) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(clip);
}

}  // namespace game
