/*
 * Turns a camera's settings and its object's pose into matrices, and converts points between
 * world, viewport and screen. The matrices and the conversions share the same field of view, size
 * and aspect rules, so a converted point matches what is drawn. Cameras join the render system's
 * list while enabled, and Main picks from that list.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"

namespace quill {
namespace {
const bool kEnum = RegisterEnum<CameraClearFlags>({{"Skybox", CameraClearFlags::Skybox},
                                                   {"SolidColor", CameraClearFlags::SolidColor},
                                                   {"Depth", CameraClearFlags::Depth},
                                                   {"Nothing", CameraClearFlags::Nothing}});
const bool kRegistered = TypeRegistry::Register<Camera>("Camera", [](auto& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("nearClip", &Camera::nearClip);
    t.Field("farClip", &Camera::farClip);
    t.Field("depth", &Camera::depth);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
});

constexpr float kMinDistance = 1e-6f;

// Replaces NaN and infinity, which would otherwise spread through a whole matrix or ray.
float Safe(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

Camera* Camera::Main() {
    Runtime* r = Runtime::Current();
    RenderSystem* s = r ? RenderSystem::Of(*r) : nullptr;
    if (!s) return nullptr;
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    // The list comes in depth order, so the first match of each sort has the lowest depth; the
    // untagged one is only a fallback.
    for (Camera* c : s->CamerasByDepth()) {
        if (!first) first = c;
        if (!tagged && c->GetGameObject().CompareTag("MainCamera")) tagged = c;
    }
    return tagged ? tagged : first;
}

float Camera::Aspect() const {
    // A height of 0 counts as 1 to avoid dividing by zero.
    return static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height()));
}

float Camera::SafeFov() const { return Clamp(Safe(fieldOfView, 60.0f), 0.01f, 179.0f); }

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is left at 1 so that a scaled object moves and turns the view without stretching it.
    return glm::inverse(TRS(t.Position(), t.Rotation(), Vec3(1.0f)));
}

Mat4 Camera::ProjectionMatrix() const {
    // A perspective projection needs a near plane above zero.
    const float n = std::max(Safe(nearClip, 0.3f), kMinDistance);
    const float f = std::max(Safe(farClip, 1000.0f), n + kMinDistance);
    if (orthographic) {
        // The size is half the height, and the width follows the aspect: 5 at 16:9 spans about
        // 8.89 to each side.
        const float h = Safe(orthographicSize, 5.0f);
        const float w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(SafeFov()), Aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    const Vec3 v = glm::inverse(t.Rotation()) * (world - t.Position());
    Vec2 ndc;
    if (orthographic) {
        const float h = Safe(orthographicSize, 5.0f);
        ndc = Vec2(v.x / (h * Aspect()), v.y / h);
    } else {
        // With a 90 degree field of view and aspect 1, tanHalf is 1, so the camera-space point (1,
        // 0, 2) lands at 0.5, which is viewport x 0.75.
        const float tanHalf = std::tan(glm::radians(SafeFov()) * 0.5f);
        float z = v.z;
        // A point level with the camera would divide by zero, so z is nudged away with its sign
        // kept. The returned depth is the unchanged v.z; behind the camera x and y come out
        // mirrored, so check its sign first.
        if (std::fabs(z) < kMinDistance) z = z < 0.0f ? -kMinDistance : kMinDistance;
        ndc = Vec2(v.x / (z * tanHalf * Aspect()), v.y / (z * tanHalf));
    }
    return Vec3((ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, v.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 vp = WorldToViewportPoint(world);
    return Vec3(vp.x * static_cast<float>(Screen::Width()), vp.y * static_cast<float>(Screen::Height()), vp.z);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    // Undoes WorldToScreenPoint: on a screen 1920 wide, x 1440 gives 0.5.
    const Vec2 ndc(screen.x / static_cast<float>(Screen::Width()) * 2.0f - 1.0f,
                   screen.y / static_cast<float>(Screen::Height()) * 2.0f - 1.0f);
    Vec3 v;
    if (orthographic) {
        const float h = Safe(orthographicSize, 5.0f);
        v = Vec3(ndc.x * h * Aspect(), ndc.y * h, screen.z);
    } else {
        const float tanHalf = std::tan(glm::radians(SafeFov()) * 0.5f);
        // The view widens with distance, so x and y scale with screen.z; in the orthographic case
        // they don't.
        v = Vec3(ndc.x * tanHalf * Aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z);
    }
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * v;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const float n = std::max(Safe(nearClip, 0.3f), kMinDistance);
    Ray ray;
    ray.origin = ScreenToWorldPoint(Vec3(screen, n));
    if (orthographic) {
        // Orthographic rays all run parallel; perspective rays spread from the camera's position
        // through the point on the near plane.
        ray.direction = GetTransform().Forward();
    } else {
        const Vec3 d = ray.origin - GetTransform().Position();
        const float len = glm::length(d);
        ray.direction = len > 0.0f ? d / len : GetTransform().Forward();
    }
    return ray;
}

void Camera::OnEnable() {
    // Enabling and disabling must stay paired, since Main searches this list and relies on it for
    // enabled cameras. Without a render system there is nothing to join.
    if (RenderSystem* s = RenderSystem::Of(GetRuntime())) s->AddCamera(*this);
}

void Camera::OnDisable() {
    if (RenderSystem* s = RenderSystem::Of(GetRuntime())) s->RemoveCamera(*this);
}

}  // namespace quill
