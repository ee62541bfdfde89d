// A line strip through points, in world space or in its object's local space, with a width and a colour.
// Points are kept as set; WorldPositions() gives them in world space either way.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace quill {

class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    // false: the points are in the object's local space and move with it.
    bool useWorldSpace = true;
    float width = 0.1f;
    Color color = Color::White;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin or drops the last ones; negative counts are treated as 0.
    void SetPositionCount(int count);
    // Out-of-range indices are logged and ignored (GetPosition returns the origin).
    void SetPosition(int index, Vec3 point);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    // The points in world space.
    std::vector<Vec3> WorldPositions() const;

    bool HasSomethingToDraw() const override { return positions.size() >= 2; }
};

}  // namespace quill
