/*
 * Registers the shake record's two fields under the names that content uses for them.
 */
#include "game/camera/CameraShakeValues.h"

#include "engine/content/FieldCodec.h"

namespace game {
namespace {
const bool kRecord = quill::RegisterRecord<CameraShakeValues>("CameraShakeValues", [](auto& r) {
    r.Field("Power", &CameraShakeValues::Power);
    r.Field("Time", &CameraShakeValues::Time);
});
}  // namespace
}  // namespace game
