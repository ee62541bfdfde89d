#include "game/camera/CameraSetup_TargetRotate.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<CameraSetup_TargetRotate>("CameraSetup_TargetRotate", [](auto& t) {
        CameraSetup_NewDefault::RegisterFields(t);
        t.Field("m_target", &CameraSetup_TargetRotate::m_target);
    });
}  // namespace
}  // namespace game
