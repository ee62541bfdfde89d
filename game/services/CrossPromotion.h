// The cross-promotion settings and feed: the two level-count thresholds the ad rules read (how many level starts
// between skippable-ad chances and between cross-promotion squares), and the switches and promoted games a feed
// sets. Offline by default: on its first frame it sets the thresholds to the designer's offline values, and the
// square and the interstitial stay disabled. The feed starts only when the setting "crosspromo_enabled" is on,
// once per run when "MainMenu" first loads, from the https host "crosspromo_host"; it publishes its results only
// when the whole download (pictures included) ends well within the time-out. One per app run, from "Init".
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/core/SingletonBehaviour.h"
#include "game/menus/MenuSeams.h"
#include "game/services/CrossPromotionData.h"

namespace game {

class CrossPromotion : public SingletonBehaviour<CrossPromotion> {
public:
    // Settings: the feed's host (https), the maker's web site (the links' default address), and the switch.
    static inline const std::string kHostSetting = "crosspromo_host";
    static inline const std::string kSiteSetting = "crosspromo_site";
    static inline const std::string kEnabledSetting = "crosspromo_enabled";
    static inline const std::string kFeedPath = "/crosspromotion/crosspromo.json";
    // Link labels.
    static inline const std::string TypeDownloadText = "Download";
    static inline const std::string TypeYoutubeText = "Watch Video";
    static inline const std::string TypeFacebookText = "Facebook";
    static inline const std::string TypeTwitterText = "Twitter";

    // Designer: this game's own id in the promotion feed, the offline thresholds and the feed time-out.
    std::string ID;
    int m_adIntervalDefault = 5;
    int m_squareIntervalDefault = 4;
    float m_timeOutTime = 10.0f;

    // Thresholds read by the ad rules; they hold the offline defaults until a component starts.
    static inline int AdInterval = 5;
    static inline int SquareInterval = 4;
    // Enabled only by a loaded feed.
    static inline bool InterstitialEnabled = false;
    static inline bool SquareEnabled = false;
    // Gates the module's debug log lines.
    static inline bool m_debugEnabled = false;
    // The loaded feed (none while offline).
    static inline std::optional<CrossPromotionFeed> Data;
    // Raised once the feed is in.
    static inline quill::Event<>& OnInitialized = MenuSeams::OnCrossPromotionInitialized;

    static bool IsInitialized() { return m_dataLoaded; }
    // A promoted game other than this one (only "game" items with `onlyDisplayItems`, only those shown on the
    // running phone platform), drawn by priority; nullptr when there is none.
    static const CrossPromotionItemData* GetRandomPromoItem(bool onlyDisplayItems);
    // The label and address of a link button of `item`.
    static std::pair<std::string, std::string> GetLinkData(const CrossPromotionLink& link, const CrossPromotionItemData& item);
    // Whether `item` is shown on the running platform (no filter off the phones).
    static bool ShownOnPlatform(const CrossPromotionItemData& item);

    // Starts the download and its time-out (once per component; a loaded feed is kept).
    void StartLoading();
    bool IsLoading() const { return m_loadRoutine.IsRunning(); }

    // Back to the values before any component started (tests, a fresh start).
    static void ResetSettings();

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine LoadData();
    quill::Routine Timer();
    void GoOffline(const std::string& reason);

    static inline bool m_dataLoaded = false;
    static inline bool s_started = false;  // the feed was started this run
    float m_timer = 0.0f;
    quill::RoutineSlot m_loadRoutine{};
    quill::RoutineSlot m_timerRoutine{};
};

}  // namespace game
