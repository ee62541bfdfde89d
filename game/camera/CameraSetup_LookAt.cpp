/*
 * Gives the camera a fixed pose to glide to while the rig's look-at component turns it toward the
 * character. The preview camera serves only as a marker for that pose.
 */
#include "game/camera/CameraSetup_LookAt.h"

#include "engine/content/TypeRegistry.h"
#include "game/camera/CameraManager.h"
#include "game/camera/LookAtPlayer.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraSetup_LookAt>("CameraSetup_LookAt", [](auto& t) {
    t.Field("m_camera", &CameraSetup_LookAt::m_camera);
});
}  // namespace

void CameraSetup_LookAt::OnFirstFrame() {
    // Apply reads just the preview's transform, so switching the camera off does not lose the
    // pose.
    if (quill::Camera* preview = m_camera.Get()) preview->SetEnabled(false);
}

CameraType CameraSetup_LookAt::Apply(CameraManager& manager) {
    // Detached first, so the camera stops moving with the follow anchor.
    manager.DetachMoveParent();
    if (auto* look = manager.LookAtPlayer.Get()) look->m_active = true;
    if (const quill::Camera* preview = m_camera.Get())
        manager.SetTargetData(PositionRotationPair::Of(preview->GetTransform()));
    else
        WarnMissing("m_camera");
    return CameraType::LookAt;
}

}  // namespace game
