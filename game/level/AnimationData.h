// A named clip on an animation component, with play and rewind: trigger events and proxies play it at once and
// rewind it to its first pose when the character is revived. Expects the clip to be one the component knows.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Object.h"

namespace game {

struct AnimationData {
    quill::Ref<quill::Animation> Animation;
    quill::ClipRef Clip;

    // Plays Clip on Animation by its name, stopping what that component played before.
    void Play() const;
    // Writes Clip's pose at time 0 onto Animation's object (its first pose), without stopping what plays.
    void Rewind() const;
};

}  // namespace game
