#include "game/camera/CameraSetup_LookAt.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraSetup_LookAt>("CameraSetup_LookAt", [](auto& t) {
    t.Field("m_camera", &CameraSetup_LookAt::m_camera);
});
}  // namespace

void CameraSetup_LookAt::OnFirstFrame() {
    if (quill::Camera* preview = m_camera.Get()) preview->SetEnabled(false);
}

}  // namespace game
