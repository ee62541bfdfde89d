/*
 * Makes camera setups known to the content system and gives the setup kinds a shared warning.
 * Registration runs while static objects are initialised, so it does not wait for a call from the
 * game.
 */
#include "game/camera/CameraSetup.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool kRegistered = [] {
    // Each enumerator is paired with the string that stands for it in content. A new kind needs
    // its own row here, and changing a string breaks content that uses it.
    quill::RegisterEnum<CameraSetup::CameraType>({{"Default", CameraType::Default},
                                                  {"NewLocation", CameraType::NewLocation},
                                                  {"LookAt", CameraType::LookAt},
                                                  {"SmoothRotation", CameraType::SmoothRotation},
                                                  {"LevelEnd", CameraType::LevelEnd},
                                                  {"NewYRotation", CameraType::NewYRotation},
                                                  {"NewDefault", CameraType::NewDefault},
                                                  {"ThirdPerson", CameraType::ThirdPerson},
                                                  {"TargetRotation", CameraType::TargetRotation}});
    // Abstract for content: references may name it, scenes place the concrete kinds.
    return quill::TypeRegistry::Register<CameraSetup>("CameraSetup");
}();
}  // namespace

// Only logs and returns: the setups call it and carry on, so an unset reference does not stop the
// camera type from being returned.
void CameraSetup::WarnMissing(const char* field) const {
    quill::Log::Warning("Camera setup " + GetGameObject().Path() + " has no " + field);
}

}  // namespace game
