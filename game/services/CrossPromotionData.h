// The cross-promotion feed's records and their reader: the feed (links and promoted games), each game's entry
// with its link buttons, read by field name with every value bounded. Expects the feed's text as it came; the
// reader never trusts it (a size cap, an item cap, strict numbers, flags only for the exact text "true").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct CrossPromotionLink {
    // "download", "youtube", "facebook" or "twitter"; anything else keeps the default label and address.
    std::string Type;
};

struct CrossPromotionItemData {
    std::string AdInterval, InterstitialEnabled, SquareEnabled, SquareInterval;
    std::string ID, Priority, Title, Description, ImagePath;
    std::string ShowOnAndroid, ShowOnIOS, Type;
    std::string URLDownloadIOS, URLDownloadAndroid, URLYoutube;
    std::vector<CrossPromotionLink> Buttons;
    // The picture made from ImagePath (a RuntimePictures name), empty when it has none.
    std::string Sprite;
    int SpriteWidth = 0;
    int SpriteHeight = 0;
};

struct CrossPromotionFeed {
    std::string URLFacebook, URLTwitter;
    std::vector<CrossPromotionItemData> ItemData;
};

namespace crosspromo {

// Bounds of what is read from outside.
inline constexpr size_t kMaxFeedBytes = 256 * 1024;
inline constexpr size_t kMaxItems = 50;
inline constexpr size_t kMaxButtons = 8;
inline constexpr size_t kMaxPictureBytes = 2 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 2048;

// The feed, or nullopt with `error` set when it is not a JSON object within the cap, or its ItemData is
// present but not an array. Fields of the wrong type read as absent; items past the first 50 are ignored.
std::optional<CrossPromotionFeed> ReadFeed(std::string_view text, std::string& error);
// A whole decimal number ("-3", "12"), nothing else (no spaces, signs only in front, within int).
std::optional<int> ParseWhole(std::string_view text);
// A flag is set only by the exact text "true".
inline bool Flag(const std::string& text) { return text == "true"; }
// The weight of an item: its Priority, or 0 when that is not a whole number or below 0.
int64_t Weight(const CrossPromotionItemData& item);
// The weighted walk: the first candidate whose running total of weights is at least `r`; nullptr without
// candidates or when the weights add up to 0 or less.
const CrossPromotionItemData* PickByWeight(const std::vector<const CrossPromotionItemData*>& candidates, int64_t r);
// Whether a picture address may be requested: https (plain http only to this machine); `why` says why not.
bool PictureAddressAllowed(const std::string& url, std::string& why);

}  // namespace crosspromo
}  // namespace game
