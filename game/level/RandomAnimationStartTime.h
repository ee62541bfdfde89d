// Desynchronises looping animations by phase: on its first frame it moves the default clip of its object's
// animation to a random time within the clip. Expects an Animation with a default clip on its object.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"

namespace game {

class RandomAnimationStartTime : public quill::Component {
public:
    quill::Ref<quill::Animation> m_anim;  // runtime: the object's animation

protected:
    void OnFirstFrame() override;
};

// The default clip state of the object's animation, or nullptr (logged for `component`).
quill::ClipState* DefaultClipStateOf(quill::Component& component, quill::Ref<quill::Animation>& anim);

}  // namespace game
