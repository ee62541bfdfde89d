// While active, turns its object toward the character (plus an offset) after every other per-frame step, by a
// fixed fraction per frame scaled by the game speed. The camera manager adds it, switched off, to the object
// that carries the camera; fixed-spot setups switch it on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class LookAtPlayer : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_target;  // the character, taken when this first runs
    float m_speed = 0.2f;
    quill::Vec3 m_offset{0.0f};
    bool m_active = true;

protected:
    void OnFirstFrame() override;
    void OnAfterFrame() override;
};

}  // namespace game
