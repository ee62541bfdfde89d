/*
 * Registers the list record, checks that its entries carry clips and draws a random one.
 */
#include "game/audio/AudioClipDataList.h"

#include "engine/content/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {
namespace {
const bool kRecord = quill::RegisterRecord<AudioClipDataList>("AudioClipDataList", [](auto& r) {
    r.Field("Sets", &AudioClipDataList::Sets);
});
}  // namespace

std::optional<AudioClipData> AudioClipDataList::GetRandomClipSet() const {
    if (!IsDataValid() || Sets.empty()) return std::nullopt;
    // Relies on Range leaving out its upper bound: with three sets the index must be 0 to 2. An
    // empty list has already returned.
    return Sets[static_cast<size_t>(quill::Random::Range(0, static_cast<int>(Sets.size())))];
}

bool AudioClipDataList::IsDataValid() const {
    for (const AudioClipData& set : Sets)
        if (!set.IsValid()) {
            quill::Log::Error("Audio data is not valid!");
            return false;
        }
    return true;
}

}  // namespace game
