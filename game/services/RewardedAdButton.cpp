/*
 * Offers the level-end reward for watching a video and pays it when the video succeeds. ViewAd
 * hands AdManager two static callbacks, and whichever outcome arrives removes that pair and
 * informs the level's UI if there is one. The label and the payment read the same constant, so the
 * amount shown is the amount added.
 */
#include "game/services/RewardedAdButton.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/ingame_ui/IngameUIManager.h"
#include "game/progress/ResourceManager.h"
#include "game/services/AdManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RewardedAdButton>("RewardedAdButton", [](auto& t) {
    t.Field("m_text", &RewardedAdButton::m_text);
    t.Operation("ViewAd", &RewardedAdButton::ViewAd);
});
}  // namespace

void RewardedAdButton::OnFirstFrame() {
    // Appended rather than "+" + to_string(...): GCC 12 warns (-Wrestrict) on that form's inlined insert.
    std::string label = "+";
    label += std::to_string(Constants::SCRewardedAdLevelEnd);
    if (quill::Text* text = m_text.Get()) text->SetText(label);
}

// A pair left from an earlier offer must not pay out for this one.
void RewardedAdButton::OnEnable() { AdManager::RemoveCallbacks(); }

void RewardedAdButton::ViewAd() {
    AdManager::ShowRewardedVideo(AdPlacement::LevelEnd, &RewardedAdButton::OnSuccess, &RewardedAdButton::OnFailed);
}

void RewardedAdButton::OnSuccess() {
    // Paid before the UI is looked up, so the cubes are added even when no IngameUIManager exists.
    ResourceManager::AddSC(Constants::SCRewardedAdLevelEnd);
    IngameUIManager* ui = IngameUIManager::Get();
    if (ui) ui->CollectSC();
    GameManager::GameplaysSinceLoadForSkippableAds = 0;
    // Removed once the reward is paid, so that this pair is not left registered to pay again.
    AdManager::RemoveCallbacks();
    if (ui) ui->OnRewardedSuccess();
}

void RewardedAdButton::OnFailed() {
    AdManager::RemoveCallbacks();
    if (IngameUIManager* ui = IngameUIManager::Get()) ui->OnRewardedFailed();
    quill::Log::Warning("Something went wrong when showing rewarded video.");
}

}  // namespace game
