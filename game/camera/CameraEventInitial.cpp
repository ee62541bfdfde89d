/*
 * Records the in-game camera's pose at creation in a disabled camera on a new node, so a cutscene
 * can begin from, or return to, the opening view.
 */
#include "game/camera/CameraEventInitial.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/camera/IngameCamera.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraEventInitial>("CameraEventInitial", [](auto& t) {
    CameraEvent::RegisterFields(t);
});
}  // namespace

void CameraEventInitial::OnCreate() {
    const IngameCamera* ingame = GetRuntime().FindFirst<IngameCamera>(true);
    if (!ingame) {
        quill::Log::Warning("Camera event " + GetGameObject().Path() + " found no IngameCamera to start from");
        return;
    }
    quill::GameObject* node = quill::GameObject::Create("InitialCameraNode");
    // The pose is copied, not linked, so later movement of the in-game camera leaves this stop
    // where it was. Without an in-game camera m_camera is left as content set it.
    const quill::Transform& from = ingame->GetTransform();
    node->GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
    quill::Camera* camera = node->AddComponent<quill::Camera>();
    camera->SetEnabled(false);
    m_camera = camera;
}

}  // namespace game
