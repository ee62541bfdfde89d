/*
 * Loads a promotion feed and serves random items and links from it. OnFirstFrame sets the offline
 * intervals, and OnUpdate starts the load when the main menu first becomes active. StartLoading
 * runs two routines over one shared clock, m_timer: LoadData fetches the feed and then its
 * pictures one after another, while Timer stops it when the time is up. Nothing is published until
 * the downloads are over, so a failure leaves the offline values in place. GetRandomPromoItem and
 * GetLinkData read the published Data.
 */
#include "game/services/CrossPromotion.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PixelBuffer.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/ui/RuntimePictures.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CrossPromotion>("CrossPromotion", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &CrossPromotion::m_dontDestroyOnLoad);
    t.Field("ID", &CrossPromotion::ID);
    t.Field("m_adIntervalDefault", &CrossPromotion::m_adIntervalDefault);
    t.Field("m_squareIntervalDefault", &CrossPromotion::m_squareIntervalDefault);
    t.Field("m_timeOutTime", &CrossPromotion::m_timeOutTime);
});

void DebugLine(const std::string& line) {
    if (CrossPromotion::m_debugEnabled) quill::Log::Info(line);
}

bool SettingOn(const std::string& name) {
    const std::optional<std::string> v = quill::PlatformSettings::Get(name);
    return v && (*v == "1" || *v == "true");
}

// A feed interval: a whole number of at least 1, else the offline value.
int FeedInterval(const std::string& text, int offline) {
    // A feed value of "3" gives 3, while "0" or text that is no whole number gives the offline
    // value.
    const std::optional<int> v = crosspromo::ParseWhole(text);
    return v && *v >= 1 ? *v : offline;
}
}  // namespace

// Clearing s_started and m_dataLoaded reopens both gates, the one in OnUpdate and the one in
// StartLoading, so the feed can load again. Pointers handed out by GetRandomPromoItem end with
// Data.
void CrossPromotion::ResetSettings() {
    AdInterval = 5;
    SquareInterval = 4;
    InterstitialEnabled = false;
    SquareEnabled = false;
    m_dataLoaded = false;
    s_started = false;
    Data.reset();
}

// A threshold below 0 would make its rule hold on every level end; such a value is refused and the default kept.
static int CheckedInterval(const char* field, int value, int fallback, const std::string& object) {
    if (value >= 0) return value;
    quill::Log::Error(std::string("CrossPromotion on \"") + object + "\": " + field + " is " + std::to_string(value) +
                      ", below 0; using " + std::to_string(fallback));
    return fallback;
}

void CrossPromotion::OnFirstFrame() {
    if (IsDuplicate()) return;
    const std::string& object = GetGameObject().Name();
    // The checked values are written back because LoadData falls back on these fields when the
    // feed's own interval is unusable.
    m_squareIntervalDefault = CheckedInterval("m_squareIntervalDefault", m_squareIntervalDefault, 4, object);
    m_adIntervalDefault = CheckedInterval("m_adIntervalDefault", m_adIntervalDefault, 5, object);
    SquareInterval = m_squareIntervalDefault;
    DebugLine("SquareInterval set to offline value: " + std::to_string(SquareInterval));
    AdInterval = m_adIntervalDefault;
    DebugLine("AdInterval set to offline value: " + std::to_string(AdInterval));
}

void CrossPromotion::OnUpdate() {
    // Dormant unless switched on: then the first time the menu is the active scene, once per run.
    if (s_started || IsDuplicate() || GetRuntime().ActiveScene().Name() != "MainMenu") return;
    // Set before the setting is read, so a run that meets the menu with the setting off does not
    // look again; StartLoading can still be called directly.
    s_started = true;
    if (SettingOn(kEnabledSetting)) StartLoading();
}

void CrossPromotion::StartLoading() {
    // A load that went offline leaves both conditions false, so a further call tries again.
    if (m_dataLoaded || m_loadRoutine.IsRunning()) return;
    s_started = true;
    // Reset before either routine starts, since Timer counts it up and LoadData derives the
    // picture time-outs from it.
    m_timer = 0.0f;
    m_loadRoutine.Restart(*this, LoadData());
    m_timerRoutine.Restart(*this, Timer());
}

void CrossPromotion::GoOffline(const std::string& reason) {
    DebugLine(reason);
    quill::Log::Warning("Cross promotion stays offline: " + reason);
    quill::Trace::Emit("crosspromo", {{"offline", reason}});
    m_timerRoutine.Stop();
}

quill::Routine CrossPromotion::Timer() {
    for (;;) {
        co_await quill::NextFrame{};
        m_timer += static_cast<float>(quill::Time::UnscaledDeltaTime());
        if (m_timer > m_timeOutTime) {
            m_loadRoutine.Stop();  // its requests are cancelled with it
            GoOffline("Loading Cross Promotion data timed out.");
            co_return;
        }
    }
}

// Each co_await is a point where Timer can stop the routine; the feed and pictures are its locals
// until the end, so stopping drops them without touching Data. A missing host or a bad feed takes
// the whole load offline, whereas a bad picture only costs that item its picture.
quill::Routine CrossPromotion::LoadData() {
    if (m_dataLoaded) co_return;
    quill::HttpClient* client = quill::HttpClient::Of(GetRuntime());
    const std::optional<std::string> host = quill::PlatformSettings::HostAddress(kHostSetting);
    if (!client || !host) {
        GoOffline("no feed host set (setting \"" + kHostSetting + "\")");
        co_return;
    }
    quill::HttpOptions options;
    options.timeoutSeconds = std::max(0.001, static_cast<double>(m_timeOutTime));
    options.maxBytes = crosspromo::kMaxFeedBytes;
    quill::HttpRequest feedRequest = client->Get(*host + kFeedPath, options);
    co_await feedRequest.Wait();
    if (!feedRequest.Result().ok) {
        GoOffline("the feed could not be fetched: " + feedRequest.Result().error);
        co_return;
    }
    std::string error;
    std::optional<CrossPromotionFeed> feed = crosspromo::ReadFeed(feedRequest.Result().body, error);
    if (!feed) {
        GoOffline("JSON parsing failed. " + error);
        co_return;
    }

    // Pictures, in feed order, staged until everything is in.
    std::vector<std::pair<size_t, quill::PixelBuffer>> pictures;
    for (size_t i = 0; i < feed->ItemData.size(); ++i) {
        // This reference is used across co_await, so feed->ItemData must not grow or be replaced
        // inside the loop.
        const CrossPromotionItemData& item = feed->ItemData[i];
        if (item.ImagePath.empty()) continue;
        std::string why;
        if (!crosspromo::PictureAddressAllowed(item.ImagePath, why)) {
            quill::Log::Warning("Cross promotion picture of \"" + item.ID + "\" skipped: " + why);
            continue;
        }
        quill::HttpOptions pictureOptions;
        // Pictures share what is left of the one limit: with a limit of 10 s and 7.5 s gone, this
        // request gets 2.5 s. The floor of 0.001 keeps the value positive when the time is just
        // used up.
        pictureOptions.timeoutSeconds = std::max(0.001, static_cast<double>(m_timeOutTime - m_timer));
        pictureOptions.maxBytes = crosspromo::kMaxPictureBytes;
        quill::HttpRequest request = client->Get(item.ImagePath, pictureOptions);
        co_await request.Wait();
        if (!request.Result().ok) {
            quill::Log::Warning("Cross promotion picture of \"" + item.ID + "\" failed: " + request.Result().error);
            continue;
        }
        const std::string& body = request.Result().body;
        std::string decodeError;
        std::optional<quill::PixelBuffer> picture = quill::PixelBuffer::DecodePng(
            std::vector<uint8_t>(body.begin(), body.end()), &decodeError, crosspromo::kMaxPictureSide);
        if (!picture) {
            quill::Log::Warning("Cross promotion picture of \"" + item.ID + "\" refused: " + decodeError);
            continue;
        }
        // The index ties the picture to its item, since skipped ones leave gaps: if item 1 of
        // three fails, 0 and 2 are staged and become "CrossPromo/0" and "CrossPromo/2".
        pictures.emplace_back(i, std::move(*picture));
    }

    // Everything is in: publish the pictures, the feed and the settings together.
    for (auto& [index, picture] : pictures) {
        CrossPromotionItemData& item = feed->ItemData[index];
        item.Sprite = "CrossPromo/" + std::to_string(index);
        item.SpriteWidth = picture.Width();
        item.SpriteHeight = picture.Height();
        quill::RuntimePictures::Set(item.Sprite, std::move(picture));
    }
    const auto own = std::find_if(feed->ItemData.begin(), feed->ItemData.end(),
                                  [this](const CrossPromotionItemData& item) { return item.ID == ID; });
    // The entry whose ID equals this component's sets the intervals and switches; without one,
    // squares are turned on and the other settings stay as they were.
    if (own != feed->ItemData.end()) {
        AdInterval = FeedInterval(own->AdInterval, m_adIntervalDefault);
        SquareEnabled = crosspromo::Flag(own->SquareEnabled);
        SquareInterval = FeedInterval(own->SquareInterval, m_squareIntervalDefault);
        InterstitialEnabled = crosspromo::Flag(own->InterstitialEnabled);
    } else {
        SquareEnabled = true;
    }
    // Counted before the move below, which also ends the use of own, an iterator into the feed's
    // list.
    const size_t count = feed->ItemData.size();
    Data = std::move(feed);
    m_timerRoutine.Stop();
    m_dataLoaded = true;
    quill::Trace::Emit("crosspromo", {{"loaded", count}});
    // Raised last, so handlers find Data filled and a call to StartLoading from one of them
    // returns at once.
    OnInitialized.Raise();
}

bool CrossPromotion::ShownOnPlatform(const CrossPromotionItemData& item) {
    switch (quill::Application::Platform()) {
        case quill::PlatformKind::Android: return crosspromo::Flag(item.ShowOnAndroid);
        case quill::PlatformKind::IPhone: return crosspromo::Flag(item.ShowOnIOS);
        default: return true;
    }
}

// Returns a pointer into Data, valid only while Data is neither reset nor replaced. Null means no
// feed, no matching item or weights that add up to 0.
const CrossPromotionItemData* CrossPromotion::GetRandomPromoItem(bool onlyDisplayItems) {
    std::vector<const CrossPromotionItemData*> candidates;
    const CrossPromotion* self = Instance.Get();
    const std::string ownId = self ? self->ID : std::string();
    if (Data)
        for (const CrossPromotionItemData& item : Data->ItemData)
            if (item.ID != ownId && (!onlyDisplayItems || item.Type == "game") && ShownOnPlatform(item))
                candidates.push_back(&item);
    int64_t sum = 0;
    for (const CrossPromotionItemData* c : candidates) sum += crosspromo::Weight(*c);
    // The test for a positive sum also keeps the remainder from dividing by zero. Weights 1 and 3
    // give sum 4, so the draw is one of 0 to 3.
    const CrossPromotionItemData* picked =
        sum > 0 ? crosspromo::PickByWeight(candidates, static_cast<int64_t>(quill::Random::NextBits() % static_cast<uint64_t>(sum)))
                : nullptr;
    if (!picked) DebugLine("Couldn't find a Cross Promo object!");
    return picked;
}

// The pair is a text and an address. It starts as "Default" with the site address, empty when that
// setting is absent; an unknown type keeps both, and a download on a platform not named below
// keeps the address. The Facebook and Twitter addresses belong to the feed, not the item, so they
// are empty until Data is loaded.
std::pair<std::string, std::string> CrossPromotion::GetLinkData(const CrossPromotionLink& link,
                                                                const CrossPromotionItemData& item) {
    std::pair<std::string, std::string> out{"Default", quill::PlatformSettings::HostAddress(kSiteSetting).value_or("")};
    const quill::PlatformKind platform = quill::Application::Platform();
    if (link.Type == "download") {
        out.first = TypeDownloadText;
        if (platform == quill::PlatformKind::IPhone || platform == quill::PlatformKind::Editor)
            out.second = item.URLDownloadIOS;
        else if (platform == quill::PlatformKind::Android)
            out.second = item.URLDownloadAndroid;
    } else if (link.Type == "youtube") {
        out = {TypeYoutubeText, item.URLYoutube};
    } else if (link.Type == "facebook") {
        out = {TypeFacebookText, Data ? Data->URLFacebook : std::string()};
    } else if (link.Type == "twitter") {
        out = {TypeTwitterText, Data ? Data->URLTwitter : std::string()};
    } else {
        DebugLine("Link Type not defined!");
    }
    return out;
}

}  // namespace game
