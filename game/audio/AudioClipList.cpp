/*
 * Registers the record of shared interface sounds, so that content can set each of the three by
 * its field name.
 */
#include "game/audio/AudioClipList.h"

#include "engine/content/FieldCodec.h"

namespace game {
namespace {
const bool kRecord = quill::RegisterRecord<AudioClipList>("AudioClipList", [](auto& r) {
    r.Field("ButtonClickPositive", &AudioClipList::ButtonClickPositive);
    r.Field("ButtonClickNegative", &AudioClipList::ButtonClickNegative);
    r.Field("OnRevive", &AudioClipList::OnRevive);
});
}  // namespace
}  // namespace game
