#include "game/services/AdManager.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/services/AdsManagerInfo.h"
#include "game/services/CrossPromotion.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<AdManager>("AdManager", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &AdManager::m_dontDestroyOnLoad);
});

// Runs a copy of the handler, so a handler that replaces or clears the pair while it runs stays intact.
void RunHandler(const AdManager::Handler& handler) {
    if (!handler) return;
    AdManager::Handler copy = handler;
    copy();
}
}  // namespace

void AdManager::OnFirstFrame() {
    if (IsDuplicate()) return;
    GetRuntime().DontDestroyOnLoad(GetGameObject());
}

void AdManager::SetCallbacks(Handler success, Handler fail) {
    OnRewardedAdFinished = std::move(success);
    OnRewardedAdFailed = std::move(fail);
}

void AdManager::RemoveCallbacks() {
    OnRewardedAdFinished = nullptr;
    OnRewardedAdFailed = nullptr;
}

void AdManager::ShowRewardedAd(AdPlacement placement) {
    GetStringWithEnum(placement);  // the name is not part of the command; an unknown placement is only warned about
    quill::Log::Info("看视频获得奖励---------------------");
    const uint64_t request = ++s_request;
    s_pending = true;
    AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get();
    if (!bridge || !bridge->m_isOpen) {
        // Nothing can play the video: the requester learns it now instead of waiting for a report that never comes.
        Answer(request, false);
        return;
    }
    // Each answer is bound to its request: a late report of an earlier video reaches nobody.
    bridge->PlayAdsVideo([request] { Answer(request, true); }, [request] { Answer(request, false); });
}

void AdManager::ShowRewardedVideo(AdPlacement placement, Handler onSuccess, Handler onFailure) {
    SetCallbacks(std::move(onSuccess), std::move(onFailure));
    ShowRewardedAd(placement);
}

void AdManager::Answer(uint64_t request, bool rewarded) {
    if (request != s_request || !s_pending) return;
    s_pending = false;
    if (rewarded)
        HandleShowResult();
    else
        HandleShowFailure();
}

void AdManager::HandleShowResult() { RunHandler(OnRewardedAdFinished); }

void AdManager::HandleShowFailure() { RunHandler(OnRewardedAdFailed); }

bool AdManager::IsPlacementReady(AdPlacement) { return true; }

std::string AdManager::GetStringWithEnum(AdPlacement placement) {
    switch (placement) {
        case AdPlacement::Revive: return m_placementRewardedRevive;
        case AdPlacement::Store: return m_placementRewardedStore;
        case AdPlacement::LevelEnd: return m_placementRewardedLevelEnd;
        case AdPlacement::Character: return m_placementRewardedCharacter;
        case AdPlacement::Spin: return m_placementRewardedSpin;
        case AdPlacement::BonusSpin: return m_placementRewardedBonusSpin;
    }
    quill::Log::Warning("Didn't find string for searched AdPlacement!");
    return {};
}

bool AdManager::ShouldShowSkippableVideoAd() {
    if (GameManager::GameplaysSinceLoadForSkippableAds < CrossPromotion::AdInterval) return false;
    GameManager::GameplaysSinceLoadForSkippableAds = 0;
    return true;
}

void AdManager::ShowSkippableVideoAd() {}

bool AdManager::ShouldShowCrossPromo() {
    return GameManager::GameplaysSinceLastCrossPromoSquare >= CrossPromotion::SquareInterval;
}

bool AdManager::ShouldShowRewardedLevelEnd() {
    return GameManager::GameplaysSinceLastCrossPromoSquare >= CrossPromotion::SquareInterval + 1;
}

void AdManager::ShowInterstitial(const std::string& name, const std::string& logLine) {
    quill::Log::Info(logLine);
    if (AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get()) bridge->AddInsertScreenAds([] {}, name);
}

}  // namespace game
