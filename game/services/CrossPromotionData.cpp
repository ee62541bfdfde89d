/*
 * Turns the feed's JSON text into plain records and picks among them by weight. Reading keeps the
 * values as strings; a Priority becomes a number only when Weight passes it through ParseWhole. A
 * bad field costs only itself, while a bad root or ItemData fails the whole read. PickByWeight
 * expects a draw from 1 up to the sum of the weights.
 */
#include "game/services/CrossPromotionData.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/HttpClient.h"
#include "engine/platform/Json.h"

namespace game::crosspromo {
namespace {
using json = nlohmann::json;

// A JSON number is not a string and so reads as empty: "5" is kept, a bare 5 is dropped.
std::string Text(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<CrossPromotionFeed> ReadFeed(std::string_view text, std::string& error) {
    quill::JsonParseResult parsed = quill::Json::ParseObject(text, kMaxFeedBytes);
    if (!parsed) {
        error = parsed.error;
        return std::nullopt;
    }
    const json& root = *parsed.value;
    CrossPromotionFeed feed;
    feed.URLFacebook = Text(root, "URLFacebook");
    feed.URLTwitter = Text(root, "URLTwitter");
    auto items = root.find("ItemData");
    // A feed without ItemData still counts as read: it carries the two links and an empty list.
    if (items == root.end()) return feed;
    if (!items->is_array()) {
        error = "\"ItemData\" is not an array";
        return std::nullopt;
    }
    for (const json& item : *items) {
        // The cap counts the entries kept, so array elements that are not objects use up no place.
        if (feed.ItemData.size() >= kMaxItems) break;
        if (!item.is_object()) continue;
        CrossPromotionItemData d;
        d.AdInterval = Text(item, "AdInterval");
        d.InterstitialEnabled = Text(item, "InterstitialEnabled");
        d.SquareEnabled = Text(item, "SquareEnabled");
        d.SquareInterval = Text(item, "SquareInterval");
        d.ID = Text(item, "ID");
        d.Priority = Text(item, "Priority");
        d.Title = Text(item, "Title");
        d.Description = Text(item, "Description");
        d.ImagePath = Text(item, "ImagePath");
        d.ShowOnAndroid = Text(item, "ShowOnAndroid");
        d.ShowOnIOS = Text(item, "ShowOnIOS");
        d.Type = Text(item, "Type");
        d.URLDownloadIOS = Text(item, "URLDownloadIOS");
        d.URLDownloadAndroid = Text(item, "URLDownloadAndroid");
        d.URLYoutube = Text(item, "URLYoutube");
        if (auto buttons = item.find("Buttons"); buttons != item.end() && buttons->is_array())
            for (const json& b : *buttons)
                if (b.is_object() && d.Buttons.size() < kMaxButtons) d.Buttons.push_back({Text(b, "Type")});
        feed.ItemData.push_back(std::move(d));
    }
    return feed;
}

std::optional<int> ParseWhole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character it can't use: "12a" gives 12 but leaves end short of
    // last, so it is refused. A number too large for int sets ec.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

int64_t Weight(const CrossPromotionItemData& item) {
    const std::optional<int> p = ParseWhole(item.Priority);
    // "0", "-3" and "abc" all weigh 0, which adds nothing to the sums below.
    return p && *p > 0 ? *p : 0;
}

const CrossPromotionItemData* PickByWeight(const std::vector<const CrossPromotionItemData*>& candidates, int64_t r) {
    // Two priorities near the int limit would already overflow an int, hence 64 bits.
    int64_t sum = 0;
    for (const CrossPromotionItemData* c : candidates) sum += Weight(*c);
    // Without this test an r of 0 would return the first candidate even when all weights are 0.
    if (sum <= 0) return nullptr;
    int64_t total = 0;
    for (const CrossPromotionItemData* c : candidates) {
        total += Weight(*c);
        // Weights 2, 0 and 3 give totals 2, 2 and 5: r of 1 or 2 takes the first, 3 to 5 the
        // third, and 6 runs out of candidates.
        if (total >= r) return c;
    }
    return nullptr;
}

bool PictureAddressAllowed(const std::string& url, std::string& why) {
    // The client's own rule: https, or plain http only to this machine; file:, ftp: and the rest are refused.
    return quill::HttpClient::AddressAllowed(url, why);
}

}  // namespace game::crosspromo
