// A smooth path through control points (a Catmull-Rom curve), open or closed, measured by arc length so that
// distances and speeds along it are world units; it expects at least two points, local to its object.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quill {

// The curve passes through every control point; a closed path also joins the last point back to the first.
// World-space samples are cached and rebuilt when the points or the object's pose change.
class SplinePath : public Component {
public:
    std::vector<Vec3> points;  // control points in the object's local space
    bool closed = false;

    // Total world length (0 with fewer than two points).
    float Length() const;
    // The world point at a distance along the path (clamped to [0, Length], wrapped on a closed path).
    Vec3 PointAtDistance(float distance) const;
    // The world point at a fraction of the length, clamped to [0, 1].
    Vec3 PointAtFraction(float fraction) const;
    // The unit world direction of travel at a fraction (forward of the object when the path is degenerate).
    Vec3 TangentAtFraction(float fraction) const;
    // The fraction [0, 1] of the path's point nearest to a world point.
    float NearestFraction(Vec3 world) const;
    // Call after editing `points` or `closed` from code (pose changes are picked up by themselves).
    void MarkDirty() { m_dirty = true; }

private:
    void Refresh() const;
    Vec3 LocalCurve(int segment, float t) const;
    Vec3 SampleAtDistance(float distance) const;

    // Arc-length table: cumulative world length at each sample and the sample's world point.
    mutable std::vector<float> m_lengths;
    mutable std::vector<Vec3> m_samples;
    mutable Mat4 m_matrix{0.0f};
    mutable std::vector<Vec3> m_cachedPoints;
    mutable bool m_cachedClosed = false;
    mutable bool m_dirty = true;
};

}  // namespace quill
