// A world position with an orientation: what the camera aims for, where it came from, and what a preview camera
// stands for. Plain record; defaults to the origin with no rotation.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

struct PositionRotationPair {
    quill::Vec3 Position{0.0f};
    quill::Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};

    PositionRotationPair() = default;
    PositionRotationPair(quill::Vec3 position, quill::Quat rotation) : Position(position), Rotation(rotation) {}

    // A transform's world pose, and putting a transform at this pose.
    static PositionRotationPair Of(const quill::Transform& t) { return {t.Position(), t.Rotation()}; }
    void ApplyTo(quill::Transform& t) const { t.SetPositionAndRotation(Position, Rotation); }
};

}  // namespace game
