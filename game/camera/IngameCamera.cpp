#include "game/camera/IngameCamera.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<IngameCamera>("IngameCamera");
}  // namespace

void IngameCamera::OnCreate() { Camera = GetGameObject().GetComponent<quill::Camera>(); }

void IngameCamera::Shake(const CameraShakeValues& values) {
    if (values.Power <= 0.0f || values.Time <= 0.0f) return;
    EndShake();
    m_restPosition = GetTransform().LocalPosition();
    m_shaking = true;
    m_shake = StartRoutine(ShakeRoutine(values));
}

// Stops a running shake and puts the camera back where it rested, so the next shake starts from there.
void IngameCamera::EndShake() {
    if (!m_shaking) return;
    StopRoutine(m_shake);
    m_shaking = false;
    GetTransform().SetLocalPosition(m_restPosition);
}

void IngameCamera::OnDisable() {
    // A shake ends with its object's deactivation: the camera comes to rest then too.
    if (m_shaking && !GetGameObject().ActiveInHierarchy()) {
        m_shaking = false;
        GetTransform().SetLocalPosition(m_restPosition);
    }
}

quill::Routine IngameCamera::ShakeRoutine(CameraShakeValues values) {
    float t = 0.0f;
    while (t <= 1.0f) {
        t += static_cast<float>(quill::Time::DeltaTime()) / values.Time;
        const float damping = 1.0f - t;
        const quill::Vec3 offset(quill::Random::Range(-values.Power, values.Power) * damping,
                                 quill::Random::Range(-values.Power, values.Power) * damping,
                                 quill::Random::Range(-values.Power, values.Power) * damping);
        GetTransform().SetLocalPosition(m_restPosition + offset);
        co_await quill::NextFrame{};
    }
    m_shaking = false;
    GetTransform().SetLocalPosition(m_restPosition);
}

}  // namespace game
