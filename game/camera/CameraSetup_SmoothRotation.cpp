/*
 * Hands two nodes and a speed to the rig's rotation interpolator, which does the blending. The
 * values are copied when applied, so later edits to this setup need another Apply.
 */
#include "game/camera/CameraSetup_SmoothRotation.h"

#include "engine/content/TypeRegistry.h"
#include "game/camera/CameraManager.h"
#include "game/camera/InterpolateRotations.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<CameraSetup_SmoothRotation>("CameraSetup_SmoothRotation", [](auto& t) {
        t.Field("m_startNode", &CameraSetup_SmoothRotation::m_startNode);
        t.Field("m_endNode", &CameraSetup_SmoothRotation::m_endNode);
        t.Field("m_rotateSpeed", &CameraSetup_SmoothRotation::m_rotateSpeed);
    });
}  // namespace

CameraType CameraSetup_SmoothRotation::Apply(CameraManager& manager) {
    InterpolateRotations& interpolator = *manager.RotationInterpolator;
    // Copied even when unset, so nodes from an earlier setup do not stay in use under this one.
    interpolator.m_startNode = m_startNode;
    interpolator.m_endNode = m_endNode;
    interpolator.m_active = true;
    interpolator.m_rotateSpeed = m_rotateSpeed;
    if (!m_startNode || !m_endNode) WarnMissing("m_startNode or m_endNode");
    return CameraType::SmoothRotation;
}

}  // namespace game
