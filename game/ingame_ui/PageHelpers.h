// Small pieces every in-level page uses: showing and hiding referenced objects, and playing a designer's sound
// record when it has a clip.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/audio/AudioClipData.h"

namespace game {

// Sets the object active or inactive; an empty reference is skipped.
inline void SetShown(const quill::Ref<quill::GameObject>& object, bool shown) {
    if (quill::GameObject* o = object.Get()) o->SetActive(shown);
}

inline void SetAllShown(const std::vector<quill::Ref<quill::GameObject>>& objects, bool shown) {
    for (const quill::Ref<quill::GameObject>& o : objects) SetShown(o, shown);
}

// Plays the record flat through the audio manager, when it has a clip and there is a manager.
void PlayPageAudio(const AudioClipData& clip);

}  // namespace game
