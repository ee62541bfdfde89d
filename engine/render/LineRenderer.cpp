/*
 * Registers the line's content fields and implements access to its points by index. The setters
 * store the numbers untouched; only WorldPositions looks at useWorldSpace, so flipping that flag
 * reinterprets the stored points instead of converting them.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<LineRenderer>("LineRenderer", [](auto& t) {
    t.Field("material", &LineRenderer::material);
    t.Field("positions", &LineRenderer::positions);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.Field("width", &LineRenderer::width);
    t.Field("color", &LineRenderer::color);
});
}  // namespace

// Clamped before the cast, as -1 turned into size_t would ask for an enormous list.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count)), Vec3(0.0f)); }

void LineRenderer::SetPosition(int index, Vec3 point) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("LineRenderer on \"" + GetGameObject().Path() + "\": point " + std::to_string(index) +
                   " is out of range (it has " + std::to_string(PositionCount()) + ")");
        return;
    }
    positions[static_cast<size_t>(index)] = point;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vec3(0.0f);
    return positions[static_cast<size_t>(index)];
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    const Mat4 m = GetTransform().LocalToWorldMatrix();
    std::vector<Vec3> out;
    out.reserve(positions.size());
    // With w = 1 the object's translation applies too: local (1, 0, 0) on an unrotated, unscaled
    // object at (5, 0, 0) becomes (6, 0, 0).
    for (const Vec3& p : positions) out.push_back(Vec3(m * Vec4(p, 1.0f)));
    return out;
}

}  // namespace quill
