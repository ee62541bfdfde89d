// One stop of a cutscene: a posed preview camera the game camera glides to, held for m_duration seconds at the
// camera speed m_speed. Expects the preview camera (switched off when this first runs); listed by a
// CameraEventSequence.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "game/camera/PositionRotationPair.h"

namespace game {

class CameraEvent : public quill::Component {
public:
    quill::Ref<quill::Camera> m_camera;
    float m_duration = 0.0f;
    float m_speed = 30.0f;

    // Makes this event's camera pose the camera manager's target and its speed the manager's speed.
    void Activate();
    // The world pose of the preview camera (of this event's own object when the camera is missing).
    PositionRotationPair GetCameraWorldData() const;

    // The designer fields, shared with the kinds built on this one.
    template <class T>
    static void RegisterFields(quill::TypeBuilder<T>& t) {
        t.Field("m_camera", &CameraEvent::m_camera);
        t.Field("m_duration", &CameraEvent::m_duration);
        t.Field("m_speed", &CameraEvent::m_speed);
    }

protected:
    void OnFirstFrame() override;
};

}  // namespace game
