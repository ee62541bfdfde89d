// Marks the level's one in-game camera for the camera manager and shakes it in its local space.
// Expects a Camera component on its own object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraShakeValues.h"

namespace game {

class IngameCamera : public quill::Component {
public:
    quill::Ref<quill::Camera> Camera;  // the camera on this object

    // Jitters the camera for values.Time seconds by up to values.Power units, fading out; values with a power or
    // time of 0 or less do nothing. A shake that starts while one runs takes over from the rest position.
    void Shake(const CameraShakeValues& values);
    bool IsShaking() const { return m_shaking; }

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    quill::Routine ShakeRoutine(CameraShakeValues values);
    void EndShake();

    quill::RoutineHandle m_shake{};
    quill::Vec3 m_restPosition{0.0f};
    bool m_shaking = false;
};

}  // namespace game
