// The record every component plays a sound with: a clip, the distance at which it has faded out when played
// in the world, and a volume. Designers fill it in wherever it is a field; valid exactly when a clip is set.
#pragma once

#include "engine/content/AssetRef.h"

namespace game {

struct AudioClipData {
    quill::SoundRef Clip;
    float Radius = 45.0f;  // for positional playback: the source's maximum distance
    float Volume = 1.0f;   // 0..1

    bool IsValid() const { return !Clip.Empty(); }
};

}  // namespace game
