// A rope or cable drawn through moving points: the object's line renderer gets one point per listed transform
// and follows their positions every frame. Expects a LineRenderer on its object; a point whose object is gone
// keeps its last position.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/LineRenderer.h"

namespace game {

class LineRendererThroughTransforms : public quill::Component {
public:
    std::vector<quill::Ref<quill::GameObject>> m_points;
    // Runtime.
    quill::Ref<quill::LineRenderer> m_lineRenderer;
    std::vector<quill::Vec3> m_vertexPositions;  // world positions of the points, last frame

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void UpdatePoints();
};

}  // namespace game
