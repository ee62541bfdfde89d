// The game's facade for rewarded videos and for the level-count rules that decide what a level end offers.
// A requester registers one success and one failure handler, asks for a video at its placement and grants its
// reward when the success handler runs. Only one request is pending at a time: a new pair replaces the old one.
// The failure handler runs at most once per request: when the video closes without its reward, and at once when
// there is no open bridge to play it. Everything runs on the game thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/core/SingletonBehaviour.h"
#include "game/services/AdPlacement.h"

namespace game {

class AdManager : public SingletonBehaviour<AdManager> {
public:
    using AdPlacement = ::game::AdPlacement;
    using Handler = std::function<void()>;

    // The placement names, for logs and analytics.
    static inline const std::string m_placementRewardedRevive = "revive";
    static inline const std::string m_placementRewardedStore = "rewardedStore";
    static inline const std::string m_placementRewardedLevelEnd = "rewardedLevelEnd";
    static inline const std::string m_placementRewardedCharacter = "rewardedCharacter";
    static inline const std::string m_placementRewardedSpin = "rewardedSpin";
    static inline const std::string m_placementRewardedBonusSpin = "rewardedBonusSpin";

    // The handler pair of the pending request (each may be empty). They outlive pages and scene loads.
    static inline Handler OnRewardedAdFinished;
    static inline Handler OnRewardedAdFailed;

    // Stores both handlers, replacing any earlier pair.
    static void SetCallbacks(Handler success, Handler fail);
    // Clears both handlers.
    static void RemoveCallbacks();
    // Asks the bridge for a rewarded video. The outcome reaches the registered pair: HandleShowResult on a
    // completed video, HandleShowFailure on one closed without reward (or at once without an open bridge).
    static void ShowRewardedAd(AdPlacement placement);
    // SetCallbacks(onSuccess, onFailure), then ShowRewardedAd(placement).
    static void ShowRewardedVideo(AdPlacement placement, Handler onSuccess, Handler onFailure);
    // Runs the registered success handler, if any; the handlers stay registered (requesters clear them).
    static void HandleShowResult();
    // Runs the registered failure handler, if any; the handlers stay registered (requesters clear them).
    static void HandleShowFailure();

    // Always true: a video is always offered.
    static bool IsPlacementReady(AdPlacement placement);
    // The placement's name; for a value outside the list a warning and "".
    static std::string GetStringWithEnum(AdPlacement placement);

    // Level-count rules (the counters live in GameManager, the thresholds in CrossPromotion).
    // True once GameplaysSinceLoadForSkippableAds reached AdInterval; then the counter restarts at 0.
    static bool ShouldShowSkippableVideoAd();
    // Shows nothing (the native layer has no skippable video); kept so leaving a level reads as it is meant.
    static void ShowSkippableVideoAd();
    // GameplaysSinceLastCrossPromoSquare >= SquareInterval.
    static bool ShouldShowCrossPromo();
    // GameplaysSinceLastCrossPromoSquare >= SquareInterval + 1.
    static bool ShouldShowRewardedLevelEnd();

    // An interstitial request as the pages make it: writes `logLine`, then asks the bridge with `name`
    // ("1": always sent; "game": subject to the remote switch and its rate) and a callback that does nothing.
    static void ShowInterstitial(const std::string& name, const std::string& logLine);

    // Whether a rewarded request is out and not yet answered (tests, diagnostics).
    static bool IsRequestPending() { return s_pending; }

protected:
    void OnFirstFrame() override;

private:
    static void Answer(uint64_t request, bool rewarded);

    static inline uint64_t s_request = 0;  // number of the latest request
    static inline bool s_pending = false;  // the latest request has not been answered yet
};

}  // namespace game
