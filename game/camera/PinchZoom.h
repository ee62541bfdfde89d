// Zooms the camera on its own object: with exactly two fingers on the screen by pinching, otherwise (and
// always in the developer's editor build) with the mouse wheel, which also moves the shadow distance.
// Expects a Camera on its own object; the ranges clamp field of view, orthographic size and shadow distance.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace game {

class PinchZoom : public quill::Component {
public:
    float m_zoomSpeed = 0.5f;
    float m_wheelSpeedMultiplier = 10.0f;
    quill::Vec2 m_perspectiveFOVMinMax{20.0f, 80.0f};
    quill::Vec2 m_orthoSizeMinMax{2.0f, 20.0f};
    quill::Vec2 m_shadowDistanceMinMax{80.0f, 135.0f};
    quill::Ref<quill::Camera> m_camera;  // the camera of this object, taken on the first frame

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace game
