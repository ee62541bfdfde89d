// A leg marker of a character model: its world position is the pivot the walker turns about while the leg is
// planted, and it answers what ground lies under the foot. Expects the ground's colliders tagged "Ground" or
// "MovingGround" and on the physics layer "Ground" where the height is to follow them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace quill {
class ParticleSystem;
class Transform;
}  // namespace quill

namespace game {

class LegPivotPoint : public quill::Component {
public:
    enum class Side : int { Left = 0, Right = 1 };
    enum class GroundType : int { Normal = 0, Moving = 1, None = 100 };

    // Query shapes: the foot's probe capsule and the height ray.
    static constexpr float kProbeRadius = 0.2f;
    static constexpr float kProbeDepth = 2.0f;
    static constexpr float kRayLift = 2.5f;
    static constexpr float kRayLength = 5.5f;
    static constexpr double kStepParticleDelay = 0.125;

    Side LegSide = Side::Left;
    quill::Ref<quill::ParticleSystem> m_stepParticle;  // dust puff when this leg is planted (optional)

    quill::Vec3 GetPivotPoint() const;
    // The first collider under the foot tagged "Ground" (Normal) or "MovingGround" (Moving), else None.
    GroundType IntersectsGroundType() const;
    // The same probe for a foot that would be planted at `pivot` (for looking ahead).
    static GroundType GroundTypeAt(quill::Vec3 pivot);
    // The transform of the first moving-ground collider under the foot, or nullptr (logged).
    quill::Transform* GetIntersectingMovingGroundObject() const;
    // The point on the "Ground" layer straight below the foot, or `orig` when there is none.
    quill::Vec3 HitpointToGround(quill::Vec3 orig) const;
    // Plays the step particle a moment after the leg is planted.
    quill::Routine DelayStepParticle();
};

}  // namespace game
