/*
 * Turns one input per frame, wheel or pinch, into changes of both field of view and orthographic
 * size, so the zoom works for either projection. Each result is clamped to its range before the
 * frame's update ends. The wheel path also writes the shadow distance in the shared render
 * settings, which reaches beyond this camera.
 */
#include "game/camera/PinchZoom.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSettings.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PinchZoom>("PinchZoom", [](auto& t) {
    t.Field("m_zoomSpeed", &PinchZoom::m_zoomSpeed);
    t.Field("m_wheelSpeedMultiplier", &PinchZoom::m_wheelSpeedMultiplier);
    t.Field("m_perspectiveFOVMinMax", &PinchZoom::m_perspectiveFOVMinMax);
    t.Field("m_orthoSizeMinMax", &PinchZoom::m_orthoSizeMinMax);
    t.Field("m_shadowDistanceMinMax", &PinchZoom::m_shadowDistanceMinMax);
});

float ClampTo(float v, quill::Vec2 range) { return quill::Clamp(v, range.x, range.y); }
}  // namespace

void PinchZoom::OnFirstFrame() { m_camera = GetGameObject().GetComponent<quill::Camera>(); }

void PinchZoom::OnUpdate() {
    quill::Camera* camera = m_camera.Get();
    if (!camera) return;
    const bool pinching =
        quill::Input::TouchCount() == 2 && quill::Application::Platform() != quill::PlatformKind::Editor;
    if (!pinching) {
        const float axis = quill::Input::ScrollWheel();
        quill::RenderSettings& settings = quill::RenderSettings::Current();
        // A wheel step of 0.1 shortens the shadow distance by 10 and, with the default speeds,
        // takes 0.5 off the orthographic size and 1.5 off the field of view.
        settings.shadowDistance = ClampTo(settings.shadowDistance + axis * -100.0f, m_shadowDistanceMinMax);
        camera->orthographicSize =
            ClampTo(camera->orthographicSize + m_zoomSpeed * -axis * m_wheelSpeedMultiplier, m_orthoSizeMinMax);
        camera->fieldOfView += m_wheelSpeedMultiplier * 3.0f * m_zoomSpeed * -axis;
    } else {
        const quill::Touch a = quill::Input::GetTouch(0);
        const quill::Touch b = quill::Input::GetTouch(1);
        // Taking each finger's movement off its position gives last frame's gap. Fingers going
        // from 100 to 120 apart give d = -20, which at speed 0.5 narrows the view by 10.
        const float previous = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        const float current = glm::length(a.position - b.position);
        const float d = previous - current;
        camera->orthographicSize = ClampTo(camera->orthographicSize + d * m_zoomSpeed, m_orthoSizeMinMax);
        camera->fieldOfView += d * m_zoomSpeed;
    }
    // Both branches add to the field of view unclamped and rely on this line.
    camera->fieldOfView = ClampTo(camera->fieldOfView, m_perspectiveFOVMinMax);
}

}  // namespace game
