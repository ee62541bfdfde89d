// Turns its object smoothly toward TargetRotation every frame while active. While the camera manager's setup
// is SmoothRotation, TargetRotation itself blends between two nodes' rotations by where the object stands
// between them. The camera manager adds it to its anchor.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class InterpolateRotations : public quill::Component {
public:
    quill::Quat TargetRotation{1.0f, 0.0f, 0.0f, 0.0f};  // its own rotation when created
    quill::Ref<quill::GameObject> m_startNode;
    quill::Ref<quill::GameObject> m_endNode;
    bool m_active = false;
    float m_rotateSpeed = 1.0f;

    // How far (0..1) a point at distances d1 from the start node and d2 from the end node has come, for nodes
    // d3 apart: 1 past the end, 0 before the start, else d1 / (d1 + d2) (0 when both distances are 0).
    static float BlendFactor(float d1, float d2, float d3);

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace game
