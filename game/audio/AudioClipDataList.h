// Several sound records, for sounds with variants (a random pick) or layered sounds (all at once).
// Expects every entry to carry a clip; a clip-less entry makes the whole list invalid.
#pragma once

#include <optional>
#include <vector>

#include "game/audio/AudioClipData.h"

namespace game {

struct AudioClipDataList {
    std::vector<AudioClipData> Sets;

    // One entry drawn uniformly (quill::Random), or nothing when the list is empty or invalid.
    std::optional<AudioClipData> GetRandomClipSet() const;
    // True when every entry has a clip (an empty list included); logs "Audio data is not valid!" at the first
    // entry without one.
    bool IsDataValid() const;
};

}  // namespace game
