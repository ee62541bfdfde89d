/*
 * Registers the sound record's clip, radius and volume under the names content uses to fill them
 * in.
 */
#include "game/audio/AudioClipData.h"

#include "engine/content/FieldCodec.h"

namespace game {
namespace {
const bool kRecord = quill::RegisterRecord<AudioClipData>("AudioClipData", [](auto& r) {
    r.Field("Clip", &AudioClipData::Clip);
    r.Field("Radius", &AudioClipData::Radius);
    r.Field("Volume", &AudioClipData::Volume);
});
}  // namespace
}  // namespace game
