// A callback-list target that plays a named clip on an animation component. Expects the clip to be one the
// component knows.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"

namespace game {

class EventPlayAnimation : public quill::Component {
public:
    quill::Ref<quill::Animation> m_animation;
    quill::ClipRef m_animationClip;

    void Activate();
};

}  // namespace game
