/*
 * Applying this setup switches the rig to a slower, turning follow. From then on the setup works
 * after each frame, passing the followed node's rotation to the interpolator and levelling the
 * anchor.
 */
#include "game/camera/CameraSetup_ThirdPerson.h"

#include "engine/content/TypeRegistry.h"
#include "game/camera/CameraManager.h"
#include "game/camera/FollowTarget.h"
#include "game/camera/InterpolateRotations.h"
#include "game/camera/LookAtPlayer.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraSetup_ThirdPerson>("CameraSetup_ThirdPerson", [](auto& t) {
    t.Field("m_followTarget", &CameraSetup_ThirdPerson::m_followTarget);
    t.Field("m_rotateSpeed", &CameraSetup_ThirdPerson::m_rotateSpeed);
    t.Field("m_active", &CameraSetup_ThirdPerson::m_active);
});
}  // namespace

CameraType CameraSetup_ThirdPerson::Apply(CameraManager& manager) {
    manager.RotationInterpolator->m_active = true;
    manager.RotationInterpolator->m_rotateSpeed = m_rotateSpeed;
    // The anchor trails further behind than usual: at 0.02 s per frame it closes 5.2% of the gap
    // (2.6 * 0.02), against 6.5% at the normal 3.25.
    manager.CameraFollower->m_speed = CameraManager::kThirdPersonFollowerSpeed;
    if (auto* look = manager.LookAtPlayer.Get()) look->m_active = false;
    m_active = true;
    return CameraType::ThirdPerson;
}

void CameraSetup_ThirdPerson::OnAfterFrame() {
    // Content can set m_active too, so this may run before the rig exists; hence the null checks
    // below, which Apply does without.
    if (!m_active) return;
    CameraManager* manager = CameraManager::Instance.Get();
    if (!manager) return;
    InterpolateRotations* interpolator = manager->RotationInterpolator.Get();
    const quill::GameObject* followed = m_followTarget.Get();
    // Refreshed every frame because the followed node keeps turning; the interpolator eases toward
    // the latest value.
    if (interpolator && followed) interpolator->TargetRotation = followed->GetTransform().Rotation();
    if (FollowTarget* anchor = manager->CameraFollower.Get()) {
        quill::Transform& t = anchor->GetTransform();
        const quill::Vec3 euler = t.EulerAngles();
        // Drops pitch and roll and keeps the heading: (12, 90, 3) becomes (0, 90, 0).
        t.SetEulerAngles(quill::Vec3(0.0f, euler.y, 0.0f));
    }
}

}  // namespace game
