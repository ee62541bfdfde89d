/*
 * Registers a component whose Activate operation passes its own shake values to the current
 * CameraManager, and does nothing when there is none.
 */
#include "game/level/EventShakeCamera.h"

#include "engine/content/TypeRegistry.h"
#include "game/camera/CameraManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EventShakeCamera>("EventShakeCamera", [](auto& t) {
    t.Field("m_values", &EventShakeCamera::m_values);
    t.Operation("Activate", &EventShakeCamera::Activate);
});
}  // namespace

void EventShakeCamera::Activate() {
    if (CameraManager* camera = CameraManager::Get()) camera->Shake(m_values);
}

}  // namespace game
