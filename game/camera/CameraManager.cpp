#include "game/camera/CameraManager.h"

#include "engine/content/TypeRegistry.h"

namespace game {

namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraManager>("CameraManager", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &CameraManager::m_dontDestroyOnLoad);
});
}  // namespace

void CameraManager::Shake(float, float) {}

}  // namespace game
