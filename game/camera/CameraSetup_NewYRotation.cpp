#include "game/camera/CameraSetup_NewYRotation.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<CameraSetup_NewYRotation>("CameraSetup_NewYRotation", [](auto& t) {
        t.Field("m_takeRotationFrom", &CameraSetup_NewYRotation::m_takeRotationFrom);
    });
}  // namespace
}  // namespace game
