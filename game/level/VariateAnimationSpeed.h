// Desynchronises looping animations by speed: on its first frame it sets the speed of every clip of its
// object's animation to a random value around a base. Expects an Animation on its object.
#pragma once

#include "engine/core/Component.h"

namespace game {

class VariateAnimationSpeed : public quill::Component {
public:
    float m_baseSpeed = 1.0f;
    float m_variation = 0.0f;

    // Sets the playback speed of every clip of the object's animation.
    void SetSpeed(float speed);

protected:
    void OnFirstFrame() override;
};

}  // namespace game
