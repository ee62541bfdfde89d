// Holds its object's world orientation at what it was on the first frame, whatever its parents do.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class KeepRotation : public quill::Component {
public:
    quill::Vec3 m_orig{0.0f};  // world Euler angles taken on the first frame

protected:
    void OnFirstFrame() override;
    // After the per-frame work and animation, so a parent turned this frame is already accounted for.
    void OnAfterFrame() override;
};

}  // namespace game
