/*
 * Turns a posed preview camera into a target for the camera manager. Activate hands over the pose
 * first and the speed second, and does nothing when the level has no manager.
 */
#include "game/camera/CameraEvent.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/camera/CameraManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraEvent>("CameraEvent", [](auto& t) {
    CameraEvent::RegisterFields(t);
});
}  // namespace

// The preview serves as a pose; left enabled, it would remain an active camera beside the game's
// own.
void CameraEvent::OnFirstFrame() {
    if (quill::Camera* preview = m_camera.Get()) preview->SetEnabled(false);
}

void CameraEvent::Activate() {
    CameraManager* manager = CameraManager::Get();
    if (!manager) return;
    manager->SetTargetData(GetCameraWorldData());
    manager->SetCameraSpeed(m_speed);
}

PositionRotationPair CameraEvent::GetCameraWorldData() const {
    const quill::Camera* preview = m_camera.Get();
    if (!preview)
        quill::Log::Warning("Camera event " + GetGameObject().Path() + " has no m_camera: using its own pose");
    // The warning above does not stop the call: a missing preview still yields a usable pose, that
    // of this event's own object.
    const quill::Transform& t = preview ? preview->GetTransform() : GetTransform();
    return PositionRotationPair(t.Position(), t.Rotation());
}

}  // namespace game
