/*
 * Applies a follow placement like its base class, then lets the rig's target rotator do the
 * turning.
 */
#include "game/camera/CameraSetup_TargetRotate.h"

#include "game/camera/CameraManager.h"
#include "game/camera/InterpolateRotations.h"
#include "game/camera/TargetRotator.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<CameraSetup_TargetRotate>("CameraSetup_TargetRotate", [](auto& t) {
        CameraSetup_NewDefault::RegisterFields(t);
        t.Field("m_target", &CameraSetup_TargetRotate::m_target);
    });
}  // namespace

CameraType CameraSetup_TargetRotate::Apply(CameraManager& manager) {
    EnsureValues();
    manager.InitializeNewDefault(*this);
    if (auto* rotator = manager.TargetRotator.Get()) {
        rotator->m_target = m_target;
        rotator->m_active = true;
    }
    if (!m_target) WarnMissing("m_target");
    // The interpolator also turns the rig, so leaving it on would have two components driving the
    // rotation.
    manager.RotationInterpolator->m_active = false;
    // The manager runs its plain follow type, although Type reports TargetRotation.
    return CameraType::Default;
}

}  // namespace game
