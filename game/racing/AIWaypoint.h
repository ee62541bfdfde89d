// A marker on a computer car's loop around the track; the car drives to its position. Expects nothing but its
// place in the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class AIWaypoint : public quill::Component {
public:
    quill::Vec3 Destination() const;
    float DistanceToWaypoint(quill::Vec3 position) const;
};

}  // namespace game
