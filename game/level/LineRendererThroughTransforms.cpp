/*
 * Copies the world positions of the listed objects into the line renderer, once on the first frame
 * and again on each update. The first frame fixes the number of points and fills a cache of
 * positions, which must happen before UpdatePoints can write anything. Without a renderer, the
 * updates do nothing.
 */
#include "game/level/LineRendererThroughTransforms.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<LineRendererThroughTransforms>("LineRendererThroughTransforms", [](auto& t) {
        t.Field("m_points", &LineRendererThroughTransforms::m_points);
    });
}  // namespace

void LineRendererThroughTransforms::OnFirstFrame() {
    m_lineRenderer = GetGameObject().GetComponent<quill::LineRenderer>();
    quill::LineRenderer* line = m_lineRenderer.Get();
    if (!line) {
        quill::Log::Error("Couldn't find a LineRenderer on " + GetGameObject().Path());
        return;
    }
    // Zeros are the starting cache, so a point whose object is missing from the start sits at the
    // world origin.
    m_vertexPositions.assign(m_points.size(), quill::Vec3(0.0f));
    line->SetPositionCount(static_cast<int>(m_points.size()));
    UpdatePoints();
}

void LineRendererThroughTransforms::OnUpdate() {
    if (m_lineRenderer) UpdatePoints();
}

void LineRendererThroughTransforms::UpdatePoints() {
    quill::LineRenderer* line = m_lineRenderer.Get();
    // Both sizes bound the loop because the list is public while the cache and the line keep their
    // first-frame size: if 5 points grow to 7, the first 5 are still followed.
    for (size_t i = 0; i < m_points.size() && i < m_vertexPositions.size(); ++i) {
        if (const quill::GameObject* point = m_points[i].Get()) m_vertexPositions[i] = point->GetTransform().Position();
        // A line in its object's own space takes the points in that space.
        const quill::Vec3 p = line->useWorldSpace ? m_vertexPositions[i]
                                                  : GetTransform().InverseTransformPoint(m_vertexPositions[i]);
        line->SetPosition(static_cast<int>(i), p);
    }
}

}  // namespace game
