#include "game/camera/CameraSetup_Default.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraSetup_Default>("CameraSetup_Default");
}  // namespace
}  // namespace game
