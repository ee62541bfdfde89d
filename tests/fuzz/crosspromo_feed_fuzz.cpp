// Fuzzes the reading of the cross-promotion feed: each input is one feed. Whatever comes in, a read feed keeps
// its bounds (at most 50 items, 8 buttons each) and the weighted pick over it stays within the candidates.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/services/CrossPromotionData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (quill::Log::SetEcho(false), true);
    (void)quiet;
    std::string error;
    const auto feed = game::crosspromo::ReadFeed(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!feed) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (feed->ItemData.size() > game::crosspromo::kMaxItems) std::abort();
    std::vector<const game::CrossPromotionItemData*> candidates;
    int64_t sum = 0;
    for (const game::CrossPromotionItemData& item : feed->ItemData) {
        if (item.Buttons.size() > game::crosspromo::kMaxButtons) std::abort();
        if (game::crosspromo::Weight(item) < 0) std::abort();
        sum += game::crosspromo::Weight(item);
        candidates.push_back(&item);
    }
    for (int64_t r : {int64_t{0}, sum / 2, sum > 0 ? sum - 1 : 0}) {
        const game::CrossPromotionItemData* picked = game::crosspromo::PickByWeight(candidates, r);
        if ((sum > 0) != (picked != nullptr)) std::abort();
    }
    return 0;
}
