#include "game/camera/CameraSetup_Default.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraSetup_NewDefault.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraSetup_Default>("CameraSetup_Default");
}  // namespace

// The designer's placement read at level start, applied as a new follow placement by a temporary setup.
CameraType CameraSetup_Default::Apply(CameraManager& manager) {
    quill::GameObject* dummy = quill::GameObject::Create("SetupDummy");
    auto* defaults = dummy->AddComponent<CameraSetup_NewDefault>();
    defaults->m_preInitialized = true;
    defaults->CameraLocalRotX = manager.DefaultRotX();
    defaults->ParentRotation = manager.DefaultRotation();
    defaults->PosY = manager.DefaultPosY();
    defaults->Distance = manager.DefaultDistance();
    manager.InitializeNewDefault(*defaults);
    manager.GetRuntime().Destroy(*dummy);
    return CameraType::Default;
}

}  // namespace game
