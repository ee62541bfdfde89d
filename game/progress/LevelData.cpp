/*
 * Registers the per-level settings as fields. The lifetime flag is among them, so a scene's value
 * can replace the false set by the constructor. The camera sequence's full type is included here
 * because the header only declares it.
 */
#include "game/progress/LevelData.h"

#include "engine/content/TypeRegistry.h"
#include "game/camera/CameraEventSequence.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<LevelData>("LevelData", [](auto& t) {
    t.Field("StartCameraEventSequence", &LevelData::StartCameraEventSequence);
    t.Field("StartCameraSpeed", &LevelData::StartCameraSpeed);
    t.Field("RotationSpeedMinimum", &LevelData::RotationSpeedMinimum);
    t.Field("TimeScale", &LevelData::TimeScale);
    t.Field("BackgroundTrack", &LevelData::BackgroundTrack);
    t.Field("BackgroundAmbient", &LevelData::BackgroundAmbient);
    t.Field("LevelStartClip", &LevelData::LevelStartClip);
    t.Field("m_dontDestroyOnLoad", &LevelData::m_dontDestroyOnLoad);
});
}  // namespace
}  // namespace game
