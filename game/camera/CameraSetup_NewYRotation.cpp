/*
 * Gives the rig's rotation interpolator a new goal and switches it on; the turn itself is left to
 * that component.
 */
#include "game/camera/CameraSetup_NewYRotation.h"

#include "engine/content/TypeRegistry.h"
#include "game/camera/CameraManager.h"
#include "game/camera/InterpolateRotations.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<CameraSetup_NewYRotation>("CameraSetup_NewYRotation", [](auto& t) {
        t.Field("m_takeRotationFrom", &CameraSetup_NewYRotation::m_takeRotationFrom);
    });
}  // namespace

CameraType CameraSetup_NewYRotation::Apply(CameraManager& manager) {
    InterpolateRotations& interpolator = *manager.RotationInterpolator;
    // The node's whole rotation is handed over, pitch and roll included. Without a node the
    // interpolator keeps the goal it already had.
    if (const quill::GameObject* node = m_takeRotationFrom.Get())
        interpolator.TargetRotation = node->GetTransform().Rotation();
    else
        WarnMissing("m_takeRotationFrom");
    interpolator.m_active = true;
    return CameraType::Default;
}

}  // namespace game
