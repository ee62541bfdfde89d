#include "game/camera/CameraSetup_SmoothRotation.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<CameraSetup_SmoothRotation>("CameraSetup_SmoothRotation", [](auto& t) {
        t.Field("m_startNode", &CameraSetup_SmoothRotation::m_startNode);
        t.Field("m_endNode", &CameraSetup_SmoothRotation::m_endNode);
        t.Field("m_rotateSpeed", &CameraSetup_SmoothRotation::m_rotateSpeed);
    });
}  // namespace
}  // namespace game
