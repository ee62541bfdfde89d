// A view into the world: projection (perspective or orthographic), draw order, culling layers, clear flags,
// and conversions between world points and screen pixels (origin bottom-left, y up; the size of quill::Screen).
// The camera looks along its object's forward (+z); a disabled camera draws nothing but still carries a pose.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"

namespace quill {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    bool orthographic = false;
    // Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // Cameras draw in increasing depth; a later one draws over an earlier one.
    float depth = 0.0f;
    // The layers it draws, one bit per layer (-1: all).
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The enabled camera tagged "MainCamera" (the lowest depth among several), else the enabled camera of lowest
    // depth; nullptr when no camera is enabled. Of the current runtime.
    static Camera* Main();

    bool SeesLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u) != 0;
    }

    // Raised right before and after this camera draws, in the render stage: game code switches fog and other
    // global settings per camera here.
    Event<Camera&>& BeforeRender() { return m_beforeRender; }
    Event<Camera&>& AfterRender() { return m_afterRender; }

    // Screen width / height.
    float Aspect() const;
    // World to camera space (camera at the origin looking along +z, y up).
    Mat4 ViewMatrix() const;
    // Camera space to clip space (x, y, z in [-1, 1] after division; +z forward).
    Mat4 ProjectionMatrix() const;

    // A world point to screen pixels; z is the distance in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Screen pixels and a distance in front of the camera (z) to a world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // The ray from the near plane through a screen point.
    Ray ScreenPointToRay(Vec2 screen) const;
    // Viewport coordinates: 0..1 across the screen.
    Vec3 WorldToViewportPoint(Vec3 world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    float SafeFov() const;
    Event<Camera&> m_beforeRender;
    Event<Camera&> m_afterRender;
};

}  // namespace quill
