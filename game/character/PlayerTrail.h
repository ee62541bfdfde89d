// A trail that floats one unit above the walking character: on its first frame it adds a follower (fast,
// also after death, along every axis) to its own object and leaves its parent. No fields; expects the level's
// walking character (without one it stays where it is).
#pragma once

#include "engine/core/Component.h"

namespace game {

class PlayerTrail : public quill::Component {
public:
    static constexpr float kFollowSpeed = 15.0f;
    static constexpr float kHeight = 1.0f;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
