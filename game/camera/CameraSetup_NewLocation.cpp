/*
 * Moves the follow view to another place in one step. The camera carrier is detached, the
 * character, anchor and camera target are put at their new poses, and the carrier is attached
 * again.
 */
#include "game/camera/CameraSetup_NewLocation.h"

#include "engine/content/TypeRegistry.h"
#include "game/camera/CameraManager.h"
#include "game/camera/FollowTarget.h"
#include "game/character/PlayerCharacter.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraSetup_NewLocation>("CameraSetup_NewLocation", [](auto& t) {
    t.Field("m_newCamera", &CameraSetup_NewLocation::m_newCamera);
    t.Field("m_newPlayerPos", &CameraSetup_NewLocation::m_newPlayerPos);
});
}  // namespace

void CameraSetup_NewLocation::OnFirstFrame() {
    if (quill::Camera* preview = m_newCamera.Get()) preview->SetEnabled(false);
}

// Uses the rig's anchor and target unchecked, so the manager must have built the rig first.
CameraType CameraSetup_NewLocation::Apply(CameraManager& manager) {
    manager.DetachMoveParent();
    if (const quill::GameObject* node = m_newPlayerPos.Get()) {
        // The character goes to the same node as the anchor; if only the anchor jumped, following
        // would pull it back toward the old place.
        if (PlayerCharacter* player = PlayerCharacter::Instance.Get())
            player->SetPositionExternally(node->GetTransform().Position());
        PositionRotationPair::Of(node->GetTransform()).ApplyTo(manager.CameraFollower->GetTransform());
    } else {
        WarnMissing("m_newPlayerPos");
    }
    // Done after the anchor has moved, because the target belongs to the anchor and a later anchor
    // move would disturb its pose.
    if (const quill::Camera* preview = m_newCamera.Get())
        PositionRotationPair::Of(preview->GetTransform()).ApplyTo(manager.LocalStaticTarget->GetTransform());
    else
        WarnMissing("m_newCamera");
    // Reached even when a reference is missing, so the carrier is never left detached by this
    // setup.
    manager.AttachMoveParent();
    return CameraType::Default;
}

}  // namespace game
