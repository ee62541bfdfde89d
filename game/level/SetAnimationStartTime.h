// Desynchronises looping animations by a set phase: on its first frame it moves the default clip of its
// object's animation to a fraction of the clip's length. Expects an Animation with a default clip on its object.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"

namespace game {

class SetAnimationStartTime : public quill::Component {
public:
    float m_offset = 0.0f;                // fraction of the clip's length
    quill::Ref<quill::Animation> m_anim;  // runtime: the object's animation

protected:
    void OnFirstFrame() override;
};

}  // namespace game
