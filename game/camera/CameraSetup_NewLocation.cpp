#include "game/camera/CameraSetup_NewLocation.h"

#include "engine/content/TypeRegistry.h"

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

}  // namespace game
