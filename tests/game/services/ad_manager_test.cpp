// The rewarded-video flow end to end through the native host's scripted layer: one pending handler pair, the
// failure report of a video closed without reward, the offline cross-promotion thresholds and the level-count
// rules, the video result popup and the publisher reward popup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/NativeAdHost.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/ingame_ui/IngameUIManager.h"
#include "game/menus/PopupManager.h"
#include "game/progress/ResourceManager.h"
#include "game/progress/SaveData.h"
#include "game/services/AdManager.h"
#include "game/services/AdsManagerInfo.h"
#include "game/services/Const.h"
#include "game/services/CrossPromotion.h"
#include "game/services/PimbraRewardUI.h"
#include "game/services/RewardedAdButton.h"
#include "game/services/VideoResultPopup.h"
#include "support/GameFixture.h"

namespace game {
namespace {

// The one command that asks for a rewarded video; VideosSent() compares whole messages with it.
const std::string kVideo = R"({"cmd":"6"})";
// The native report that a video has earned its reward. The same cmd with another flag, or with no
// flag, means the video was closed without one.
const std::string kCompleted = R"({"cmd":"8","flag":"1"})";

// Drives the ad services against a native layer that answers nothing by itself: a test sends a
// request, then plays the native side through Reply(). The Init scene builds the bridge, the ad
// manager, the resources and the cross-promotion settings from the members at the end of the
// class, so a test that wants other values sets them before Boot().
class AdFlowTest : public test::GameFixture {
protected:
    AdFlowTest() {
        ResetStatics();
        host = quill::NativeAdHost::Of(*runtime);
        host->SetLayer(quill::NativeAdHost::Layer::Scripted);
        // Without this a scripted answer could arrive before the test posts its own, and the
        // counts of handler calls would mean nothing.
        host->SetAutoReply(quill::AdReply::None);
        // Captures this and reads bridgeOpen and the two intervals when the scene is loaded, not
        // when it is registered here.
        scenes.Add("Init", [this] {
            auto* bridge = quill::GameObject::Create("AdsManagerInfo")->AddComponent<AdsManagerInfo>();
            bridge->m_isOpen = bridgeOpen;
            quill::GameObject::Create("AdManager")->AddComponent<AdManager>();
            quill::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
            auto* promo = quill::GameObject::Create("CrossPromotion")->AddComponent<CrossPromotion>();
            promo->m_adIntervalDefault = adInterval;
            promo->m_squareIntervalDefault = squareInterval;
        });
        scenes.Add("Level", [] { quill::GameObject::Create("Level"); });
    }
    ~AdFlowTest() override { ResetStatics(); }
    // The time scale lives in the runtime: a test that has already torn its runtime down leaves it alone.
    void ResetStatics() {
        if (runtime) quill::Time::SetTimeScale(1.0);
    }
    // The step after the load lets the new components start before the test uses them. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void Boot() {
        ASSERT_TRUE(runtime->LoadSceneNow("Init"));
        Step();
    }
    // The host queues the message and the next frame hands it over, so handlers have run by the
    // time this returns.
    void Reply(const std::string& message) {
        host->PostFromNative(message);
        Step();
    }
    // Skips the init message and interstitials, which share the same list of sent commands.
    size_t VideosSent() const {
        size_t n = 0;
        for (const std::string& m : host->SentCommands()) n += m == kVideo;
        return n;
    }

    // A video result popup with its two forms and amount text, in a scene with a popup manager.
    struct ResultPopup {
        VideoResultPopup* popup;
        quill::GameObject* content;
        quill::GameObject* success;
        quill::GameObject* failed;
        quill::Text* amount;
    };
    // Both forms hang below the content object, so hiding the content hides them while their own
    // active flags stay as they were. That is why the tests can read a form's ActiveSelf() with
    // the popup closed. Callers step once afterwards, which leaves the content hidden.
    ResultPopup MakeResultPopup() {
        quill::GameObject::Create("PopupManager")->AddComponent<PopupManager>();
        auto* object = quill::GameObject::Create("VideoResult");
        ResultPopup r{object->AddComponent<VideoResultPopup>(), quill::GameObject::Create("Content"),
                      quill::GameObject::Create("Success"), quill::GameObject::Create("Failed"), nullptr};
        r.content->GetTransform().SetParent(&object->GetTransform());
        r.success->GetTransform().SetParent(&r.content->GetTransform());
        r.failed->GetTransform().SetParent(&r.content->GetTransform());
        // The amount text sits on the success form's object, which exists only after the struct
        // has been filled; hence the null in the initialiser.
        r.amount = r.success->AddComponent<quill::Text>();
        r.popup->m_content = r.content;
        r.popup->m_contentSuccess = r.success;
        r.popup->m_contentFailed = r.failed;
        r.popup->m_textAmount = r.amount;
        return r;
    }

    quill::NativeAdHost* host = nullptr;
    bool bridgeOpen = true;
    int adInterval = 5;
    int squareInterval = 4;
};

// Both requests go out to the native layer, but the second replaces the first's handlers without
// running either of them. The one completed report therefore pays the level end, and it also uses
// the pair up, so the repeated report finds nobody.
TEST_F(AdFlowTest, TwoRequestsInARowLeaveOnlyTheSecondPair) {
    Boot();
    std::vector<std::string> ran;
    AdManager::ShowRewardedVideo(AdPlacement::Revive, [&] { ran.push_back("revive"); },
                                 [&] { ran.push_back("revive failed"); });
    AdManager::ShowRewardedVideo(AdPlacement::LevelEnd, [&] { ran.push_back("level end"); },
                                 [&] { ran.push_back("level end failed"); });
    EXPECT_EQ(VideosSent(), 2u);
    EXPECT_TRUE(Logged("看视频获得奖励---------------------"));
    Reply(kCompleted);
    Reply(kCompleted);  // a second report for the same video grants nothing
    EXPECT_EQ(ran, std::vector<std::string>{"level end"});
    EXPECT_FALSE(AdManager::IsRequestPending());
}

TEST_F(AdFlowTest, AVideoClosedWithoutRewardReachesTheFailureHandlerOnce) {
    Boot();
    // Flag 0, an unknown flag and a missing flag all count as closed without reward.
    for (const char* closed : {R"({"cmd":"8","flag":"0"})", R"({"cmd":"8","flag":"2"})", R"({"cmd":"8"})"}) {
        int rewarded = 0, failed = 0;
        AdManager::ShowRewardedVideo(AdPlacement::Store, [&] { ++rewarded; }, [&] { ++failed; });
        Reply(closed);
        // The first report has already ended the request, so its repetition must not reach the
        // failure handler again.
        Reply(closed);
        Reply(kCompleted);  // a late reward report for the closed video
        EXPECT_EQ(failed, 1) << closed;
        EXPECT_EQ(rewarded, 0) << closed;
        // Leaves no pair behind for the next round of the loop.
        AdManager::RemoveCallbacks();
    }
}

TEST_F(AdFlowTest, AnswersOfAnEarlierVideoReachNobody) {
    Boot();
    int rewarded = 0, failed = 0;
    // A page that keeps its pair registered between requests (the revive page does).
    AdManager::SetCallbacks([&] { ++rewarded; }, [&] { ++failed; });
    AdManager::ShowRewardedAd(AdPlacement::Revive);
    Reply(R"({"cmd":"8","flag":"0"})");
    AdManager::ShowRewardedAd(AdPlacement::Revive);  // the player asks again: a new video
    Reply(kCompleted);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 1);
    // An interstitial that closes without being shown uses the bridge's failure slot too; the rewarded video it
    // once held is long over.
    AdManager::ShowInterstitial("1", "返回主界面-------------");
    // The interstitial's name travels in the command, while the second argument appears in the log
    // alone.
    EXPECT_EQ(host->SentCommands().back(), R"({"cmd":"7","name":"1"})");
    EXPECT_TRUE(Logged("返回主界面-------------"));
    Reply(R"({"cmd":"9","flag":"0"})");
    // A count of 2 would mean that the old video's failure handler was still sitting in the
    // bridge's slot.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(rewarded, 1);
}

// Covers the two ways a request can find no usable bridge: one that is present but closed, and
// none at all. In both the failure handler runs before ShowRewardedVideo() returns, so a caller
// must have its state ready before it asks.
TEST_F(AdFlowTest, WithoutAnOpenBridgeTheFailureHandlerRunsAtOnce) {
    bridgeOpen = false;
    Boot();
    int rewarded = 0, failed = 0;
    AdManager::ShowRewardedVideo(AdPlacement::Spin, [&] { ++rewarded; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1) << "inside the request";
    EXPECT_EQ(VideosSent(), 0u);
    // Nothing was sent, so a report that arrives anyway has no request to pay.
    Reply(kCompleted);
    EXPECT_EQ(rewarded, 0);

    runtime->LoadSceneNow("Level");
    // The bridge outlives the scene load above, so it has to be destroyed explicitly to get a null
    // Instance.
    runtime->Destroy(AdsManagerInfo::Instance->GetGameObject());  // no bridge at all
    Step();
    ASSERT_EQ(AdsManagerInfo::Instance.Get(), nullptr);
    AdManager::ShowRewardedVideo(AdPlacement::Spin, [&] { ++rewarded; }, [&] { ++failed; });
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(rewarded, 0);
}

TEST_F(AdFlowTest, PlacementNamesAndAnUnknownPlacement) {
    Boot();
    const std::vector<std::pair<AdPlacement, std::string>> names = {
        {AdPlacement::Revive, "revive"},           {AdPlacement::Store, "rewardedStore"},
        {AdPlacement::LevelEnd, "rewardedLevelEnd"}, {AdPlacement::Character, "rewardedCharacter"},
        {AdPlacement::Spin, "rewardedSpin"},       {AdPlacement::BonusSpin, "rewardedBonusSpin"}};
    for (const auto& [placement, name] : names) {
        EXPECT_EQ(AdManager::GetStringWithEnum(placement), name);
        EXPECT_TRUE(AdManager::IsPlacementReady(placement));
    }
    // Has to come before the unknown placement below, which logs exactly this complaint.
    EXPECT_FALSE(LoggedContaining("Didn't find"));
    // A value that none of the names above belongs to. Looking it up gives an empty string and a
    // log line, but the request itself still goes out and pays.
    const auto unknown = static_cast<AdPlacement>(6);
    EXPECT_EQ(AdManager::GetStringWithEnum(unknown), "");
    EXPECT_TRUE(Logged("Didn't find string for searched AdPlacement!"));
    int rewarded = 0;
    AdManager::ShowRewardedVideo(unknown, [&] { ++rewarded; }, [] {});
    Reply(kCompleted);
    EXPECT_EQ(rewarded, 1) << "the name is not part of the command";
}

TEST_F(AdFlowTest, TheManagerAndTheSettingsLiveThroughSceneLoads) {
    Boot();
    // The Level scene holds none of the services, so the instances found afterwards are the ones
    // built by Init.
    runtime->LoadSceneNow("Level");
    Step();
    EXPECT_NE(AdManager::Instance.Get(), nullptr);
    EXPECT_NE(CrossPromotion::Instance.Get(), nullptr);
    EXPECT_NE(AdsManagerInfo::Instance.Get(), nullptr);
}

// Loads the real Init scene in place of the fixture's small one, so Boot() is not used. The
// thresholds checked here come from the scene's data, and the request at the end shows that the ad
// flow works after the boot has moved on to the menu.
TEST_F(AdFlowTest, TheShippedBootSceneKeepsTheAdServicesAndTheOfflineThresholds) {
    quill::ContentLibrary content(QUILL_SOURCE_CONTENT_DIR);
    quill::ContentLibrary::SetCurrent(&content);
    // From here on scene names are looked up in the shipped content, no longer in the scenes added
    // by the fixture.
    runtime->SetSceneSource(&content);
    EXPECT_TRUE(content.CheckScene("Init").empty());
    CrossPromotion::AdInterval = CrossPromotion::SquareInterval = -1;  // shows that the scene sets them
    ASSERT_TRUE(runtime->LoadSceneNow("Init"));
    Step(30);  // the boot goes on to the menu
    EXPECT_EQ(runtime->ActiveScene().Name(), "MainMenu");
    EXPECT_NE(AdManager::Instance.Get(), nullptr);
    EXPECT_NE(CrossPromotion::Instance.Get(), nullptr);
    EXPECT_EQ(CrossPromotion::AdInterval, 5);
    EXPECT_EQ(CrossPromotion::SquareInterval, 4);
    int rewarded = 0;
    AdManager::ShowRewardedVideo(AdPlacement::Character, [&] { ++rewarded; }, [] {});
    Reply(kCompleted);
    EXPECT_EQ(rewarded, 1);
    // The runtime holds a pointer to content, a local that dies at the end of this test, while the
    // fixture would keep the runtime longer. Ending the runtime first keeps that pointer from
    // dangling; the fixture's cleanup allows for the null runtime.
    runtime.reset();
}

// --- level-count rules ------------------------------------------------------------------------------------

TEST_F(AdFlowTest, SquareIntervalRuleAtFourAndFiveLevelStarts) {
    adInterval = 7;  // designer values reach the rules when the settings start
    Boot();
    EXPECT_EQ(CrossPromotion::SquareInterval, 4);
    EXPECT_EQ(CrossPromotion::AdInterval, 7);
    // Loading this scene creates a new GameManager, which counts as one level start.
    scenes.Add("Play", [] { quill::GameObject::Create("Game")->AddComponent<GameManager>(); });
    // After n level starts, what a level end may offer: the square from the 4th, the video button from the 5th.
    const std::vector<std::pair<bool, bool>> offers = {
        {false, false}, {false, false}, {false, false}, {true, false}, {true, true}};
    for (size_t n = 0; n < offers.size(); ++n) {
        ASSERT_TRUE(runtime->LoadSceneNow("Play"));
        Step();
        EXPECT_EQ(AdManager::ShouldShowCrossPromo(), offers[n].first) << n + 1;
        // The button comes with the 5th start although AdInterval is 7 here, so this rule does not
        // follow that setting.
        EXPECT_EQ(AdManager::ShouldShowRewardedLevelEnd(), offers[n].second) << n + 1;
    }
    // Asking for the offers does not use the counter up: after five starts it still reads 5.
    EXPECT_EQ(GameManager::GameplaysSinceLastCrossPromoSquare, 5);
}

// The question is not a plain query. Below the interval of 5 it answers no and leaves the counter
// at 4; at 5 it answers yes and sets the counter back to 0. A caller that asks twice for the same
// chance gets no the second time.
TEST_F(AdFlowTest, SkippableAdChanceEveryAdIntervalLevelStarts) {
    Boot();
    GameManager::GameplaysSinceLoadForSkippableAds = 4;
    EXPECT_FALSE(AdManager::ShouldShowSkippableVideoAd());
    EXPECT_EQ(GameManager::GameplaysSinceLoadForSkippableAds, 4);
    GameManager::GameplaysSinceLoadForSkippableAds = 5;
    EXPECT_TRUE(AdManager::ShouldShowSkippableVideoAd());
    EXPECT_EQ(GameManager::GameplaysSinceLoadForSkippableAds, 0);
    size_t sent = host->SentCommands().size();
    AdManager::ShowSkippableVideoAd();
    EXPECT_EQ(host->SentCommands().size(), sent) << "the native layer has no skippable video";
}

TEST_F(AdFlowTest, OfflineSettingsRefuseNegativeIntervalsAndASecondCopyChangesNothing) {
    squareInterval = -1;
    Boot();
    // The refused -1 leaves the value in force before it, so the rule keeps working with 4.
    EXPECT_EQ(CrossPromotion::SquareInterval, 4);
    EXPECT_TRUE(LoggedContaining("m_squareIntervalDefault is -1"));
    EXPECT_FALSE(CrossPromotion::SquareEnabled);
    EXPECT_FALSE(CrossPromotion::InterstitialEnabled);
    EXPECT_FALSE(CrossPromotion::IsInitialized());

    auto* copy = quill::GameObject::Create("CrossPromotion2")->AddComponent<CrossPromotion>();
    // A valid value, so it is being the second copy that keeps it from taking effect, not the
    // range check.
    copy->m_squareIntervalDefault = 9;
    Step();
    EXPECT_EQ(CrossPromotion::SquareInterval, 4);
}

// --- video result popup -----------------------------------------------------------------------------------

TEST_F(AdFlowTest, VideoResultPopupForms) {
    Boot();
    ResultPopup r = MakeResultPopup();
    Step();
    ASSERT_FALSE(r.content->ActiveSelf());

    // Picks the form but leaves the content closed; opening is part of the success path below.
    r.popup->InitializeFailed();
    EXPECT_FALSE(r.content->ActiveSelf()) << "the failed form does not open the popup";
    EXPECT_TRUE(r.failed->ActiveSelf());
    EXPECT_FALSE(r.success->ActiveSelf());

    r.popup->InitializeSuccess();
    Step();
    EXPECT_TRUE(r.content->ActiveSelf());
    EXPECT_TRUE(r.success->ActiveSelf());
    EXPECT_FALSE(r.failed->ActiveSelf());
    // 150 is what the success form shows when no amount is given.
    EXPECT_EQ(r.amount->text, "150");
    // Replaces the text of the popup while it is open, with no further frame needed.
    r.popup->InitializeSuccessWithAmount(50);
    EXPECT_EQ(r.amount->text, "50");
}

// --- the two sugar-cube offers ----------------------------------------------------------------------------

TEST_F(AdFlowTest, LevelEndOfferAddsExactly150AndResetsTheSkippableCounter) {
    Boot();
    ResultPopup r = MakeResultPopup();
    auto* ui = quill::GameObject::Create("IngameUI")->AddComponent<IngameUIManager>();
    // The button has no popup of its own here; the result is shown through the one the in-game UI
    // holds.
    ui->VideoResult = r.popup;
    auto* buttonObject = quill::GameObject::Create("RewardedAdButton");
    auto* button = buttonObject->AddComponent<RewardedAdButton>();
    button->m_text = buttonObject->AddComponent<quill::Text>();
    Step();
    EXPECT_EQ(button->m_text->text, "+150");
    // Later checks are relative to this, so they hold whatever the save starts with.
    const int balance = SaveData::GetSCAmount();

    GameManager::GameplaysSinceLoadForSkippableAds = 4;
    button->ViewAd();
    Reply(kCompleted);
    // A doubled report must not pay twice: the balance grows by 150, not 300.
    Reply(kCompleted);
    EXPECT_EQ(SaveData::GetSCAmount(), balance + 150);
    EXPECT_EQ(GameManager::GameplaysSinceLoadForSkippableAds, 0);
    // Both handlers are cleared after the answer, the unused failure one as well.
    EXPECT_FALSE(AdManager::OnRewardedAdFinished);
    EXPECT_FALSE(AdManager::OnRewardedAdFailed);
    Step(30);
    EXPECT_TRUE(r.content->ActiveSelf());
    EXPECT_TRUE(r.success->ActiveSelf());
    EXPECT_EQ(r.amount->text, "150");

    // Closed early: the failed form, nothing paid, the pair cleared.
    GameManager::GameplaysSinceLoadForSkippableAds = 3;
    button->ViewAd();
    Reply(R"({"cmd":"8","flag":"0"})");
    EXPECT_TRUE(r.failed->ActiveSelf());
    EXPECT_FALSE(r.success->ActiveSelf());
    EXPECT_TRUE(Logged("Something went wrong when showing rewarded video."));
    EXPECT_EQ(SaveData::GetSCAmount(), balance + 150);
    // Unlike a paid video, a closed one leaves the counter alone, so the 3 set above is still
    // there.
    EXPECT_EQ(GameManager::GameplaysSinceLoadForSkippableAds, 3);
    EXPECT_FALSE(AdManager::OnRewardedAdFailed);

    // Shown again: a stale pair from another page is dropped.
    int stale = 0;
    AdManager::SetCallbacks([&] { ++stale; }, [&] { ++stale; });
    // Off and on again is how the button's page being shown once more looks to the component.
    buttonObject->SetActive(false);
    buttonObject->SetActive(true);
    EXPECT_FALSE(AdManager::OnRewardedAdFinished);
    EXPECT_FALSE(AdManager::OnRewardedAdFailed);
}

// The store shares the popup with the level end but has its own amount, so the popup has to show
// 50 and not its default of 150.
TEST_F(AdFlowTest, StoreOfferAdds50AndFailsAtOnceWithoutABridge) {
    Boot();
    ResultPopup r = MakeResultPopup();
    auto* storeObject = quill::GameObject::Create("CurrencyStore");
    auto* store = storeObject->AddComponent<CurrencyStorePage>();
    store->m_adSCText = storeObject->AddComponent<quill::Text>();
    store->m_videoResultPopup = r.popup;
    Step();
    EXPECT_EQ(store->m_adSCText->text, "50");
    const int balance = SaveData::GetSCAmount();

    store->ShowAdToGetSC();
    Reply(kCompleted);
    Reply(kCompleted);
    EXPECT_EQ(SaveData::GetSCAmount(), balance + 50);
    EXPECT_EQ(r.amount->text, "50");
    EXPECT_TRUE(r.success->ActiveSelf());

    // Closing the live bridge affects the very next request; no reload is needed.
    AdsManagerInfo::Instance->m_isOpen = false;
    // No Reply() follows: the failed form is already chosen when this call returns.
    store->ShowAdToGetSC();
    EXPECT_TRUE(r.failed->ActiveSelf()) << "reported inside the request";
    EXPECT_EQ(SaveData::GetSCAmount(), balance + 50);
    EXPECT_FALSE(AdManager::OnRewardedAdFailed);
}

// --- publisher reward popup -------------------------------------------------------------------------------

class PimbraRewardTest : public AdFlowTest {
protected:
    void Build(bool withAnimator = true) {
        Boot();
        auto* object = quill::GameObject::Create("PimbraReward");
        ui = object->AddComponent<PimbraRewardUI>();
        content = quill::GameObject::Create("Content");
        content->GetTransform().SetParent(&object->GetTransform());
        ui->m_content = content;
        ui->m_sugarAmountText = content->AddComponent<quill::Text>();
        if (withAnimator) {
            animator = content->AddComponent<quill::Animation>();
            // Keeps the Appear clip from starting with the object, so that its playing can be put
            // down to Open().
            animator->playAutomatically = false;
            animator->AddClip("Appear", std::make_shared<quill::AnimationClip>("Appear", 0.5f));
            animator->AddClip("Disappear", std::make_shared<quill::AnimationClip>("Disappear", 0.5f));
            ui->m_animator = animator;
            ui->m_appearClip = quill::ClipRef("Appear");
            ui->m_disappearClip = quill::ClipRef("Disappear");
        }
        Step();
        // Taken after the services have started, as the base for the sums in the tests.
        balance = SaveData::GetSCAmount();
    }
    PimbraRewardUI* ui = nullptr;
    quill::GameObject* content = nullptr;
    quill::Animation* animator = nullptr;
    int balance = 0;
};

// The payment happens in the first Collect() after an Open(), not at the end of the closing
// animation, and that same call blocks further ones. The amount set by Initialize(40) stays for
// the next opening, so two openings pay 80 in all.
TEST_F(PimbraRewardTest, PaysOutAtMostOncePerOpen) {
    Build();
    ui->Initialize(40);
    EXPECT_EQ(ui->m_sugarAmountText->text, "40");
    ui->Collect();  // not open
    EXPECT_EQ(SaveData::GetSCAmount(), balance);

    ui->Open();
    EXPECT_TRUE(animator->IsPlaying("Appear"));
    // Long enough for the half-second Appear clip to run out.
    Step(40);
    ui->Collect();
    ui->Collect();  // taps during the disappear animation
    Step(10);
    ui->Collect();
    EXPECT_EQ(SaveData::GetSCAmount(), balance + 40);
    EXPECT_TRUE(content->ActiveSelf()) << "still disappearing";
    // Together with the 10 frames above this outlasts the 0.5 s Disappear clip, after which the
    // content is hidden.
    Step(30);
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_FALSE(ui->IsOpen());

    ui->Open();  // a new open pays again, once
    // Collecting straight after opening, while the popup is still appearing, already pays.
    ui->Collect();
    ui->Collect();
    EXPECT_EQ(SaveData::GetSCAmount(), balance + 80);
}

// With a time scale of 0 a clip would not advance, so the popup must reach its end states without
// one: full size on opening and hidden on collecting, with no frame stepped in between.
TEST_F(PimbraRewardTest, PausedGameOpensAndClosesAtOnce) {
    Build();
    ui->Initialize(10);
    // A scale of 0 makes the check below meaningful: Open() itself has to write the 1.
    animator->GetTransform().SetLocalScale(quill::Vec3(0.0f));
    quill::Time::SetTimeScale(0.0);
    ui->Open();
    EXPECT_EQ(animator->GetTransform().LocalScale(), quill::Vec3(1.0f));
    EXPECT_FALSE(animator->IsPlaying());
    int particles = 0;
    {
        const quill::Connection particleHook = PimbraRewardUI::PlayMenuSCParticle.Bind([&] { ++particles; });
        ui->Collect();
    }
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_EQ(particles, 1);
    EXPECT_EQ(SaveData::GetSCAmount(), balance + 10);
}

TEST_F(PimbraRewardTest, RefusesAmountsOutsideTheRangeAndCopesWithoutAnimator) {
    Build(false);
    ui->Initialize(25);
    // Zero, a negative amount and the first value above the maximum. Each logs one error and
    // leaves the earlier 25 in place, which is then what gets paid.
    for (int bad : {0, -5, PimbraRewardUI::kMaxAmount + 1}) {
        int errors = ErrorCount();
        ui->Initialize(bad);
        EXPECT_EQ(ErrorCount(), errors + 1) << bad;
    }
    EXPECT_EQ(ui->m_sugarAmount, 25);
    EXPECT_TRUE(LoggedContaining("refused amount -5"));
    ui->Open();
    ui->Collect();
    Step();
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_EQ(SaveData::GetSCAmount(), balance + 25);
}

}  // namespace
}  // namespace game
