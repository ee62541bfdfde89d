// The native ad bridge's protocol: the init command, the command messages, the one success and one failure slot,
// the interstitial rules, refused messages and the hand-over from another thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/NativeAdHost.h"
#include "game/services/AdsManagerInfo.h"
#include "game/services/Const.h"
#include "support/GameFixture.h"

namespace game {
namespace {

// Tests the bridge alone, without the ad manager on top: the tests call its commands directly,
// compare the messages the host recorded and post the native answers themselves.
class AdsBridgeTest : public test::GameFixture {
protected:
    AdsBridgeTest() {
        host = quill::NativeAdHost::Of(*runtime);
        host->SetLayer(quill::NativeAdHost::Layer::Scripted);
        host->SetAutoReply(quill::AdReply::None);
        scenes.Add("Init", [] { quill::GameObject::Create("AdsManagerInfo")->AddComponent<AdsManagerInfo>(); });
        scenes.Add("Menu", [] { quill::GameObject::Create("Menu"); });
    }
    // The reference stays with the bridge built by this load, even when a later one takes over
    // Instance.
    AdsManagerInfo& Boot() {
        runtime->LoadSceneNow("Init");
        return *AdsManagerInfo::Instance.Get();
    }
    // A message from the native layer, delivered in the next frame.
    void Reply(const std::string& message) {
        // Queues the message; the step below is what delivers it.
        host->PostFromNative(message);
        Step();
    }
    const std::vector<std::string>& Sent() const { return host->SentCommands(); }

    quill::NativeAdHost* host = nullptr;
};

TEST_F(AdsBridgeTest, OneInitMessagePerBridgeAcrossSceneLoads) {
    AdsManagerInfo& bridge = Boot();
    EXPECT_TRUE(host->HasListener());
    EXPECT_TRUE(bridge.HasInit());
    runtime->LoadSceneNow("Menu");
    // Frames in another scene must not add an init message: the bridge lives on and has already
    // sent its own.
    Step(3);
    runtime->LoadSceneNow("Init");  // a second bridge: it becomes Instance and sends its own init
    Step();
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0], R"({"cmd":"2","exit":"0"})");
    EXPECT_EQ(Sent()[1], R"({"cmd":"2","exit":"0"})");
    EXPECT_NE(AdsManagerInfo::Instance.Get(), &bridge);
    EXPECT_TRUE(Logged("==================================checkInit False"));
}

TEST_F(AdsBridgeTest, InitForwardsForceToExit) {
    // Has to be set before Boot(), since the init message is sent while the bridge starts.
    Const::forceToExit = true;
    Boot();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], R"({"cmd":"2","exit":"1"})");
}

TEST_F(AdsBridgeTest, CommandsSendTheirExactMessages) {
    AdsManagerInfo& bridge = Boot();
    bridge.PlayAdsVideo([] {});
    bridge.PlayAdsVideoFail([] {});
    bridge.AddInsertScreenAds([] {}, "1");
    bridge.ShowBanner([] {});
    bridge.HideBanner([] {});
    bridge.Click_Yinsi([] {});
    // The list begins with the init message from Boot(); the rest follows the order of the calls
    // above. All values are strings, numbers included, and the comparison is exact.
    std::vector<std::string> expected = {R"({"cmd":"2","exit":"0"})", R"({"cmd":"6"})",  R"({"cmd":"-6"})",
                                         R"({"cmd":"7","name":"1"})", R"({"cmd":"10"})", R"({"cmd":"11"})",
                                         R"({"cmd":"30"})"};
    EXPECT_EQ(Sent(), expected);
}

TEST_F(AdsBridgeTest, RewardedVideoRewardRunsTheCallbackOnce) {
    AdsManagerInfo& bridge = Boot();
    int rewarded = 0;
    bridge.PlayAdsVideo([&] { ++rewarded; });
    EXPECT_EQ(Sent().back(), R"({"cmd":"6"})");
    Reply(R"({"cmd":"8","flag":"1"})");
    EXPECT_EQ(rewarded, 1);
    // The slot was emptied by the first report, so the repeated one has nothing to run.
    Reply(R"({"cmd":"8","flag":"1"})");
    EXPECT_EQ(rewarded, 1);
    EXPECT_FALSE(bridge.HasSuccessCallback());
}

TEST_F(AdsBridgeTest, VideoClosedWithoutRewardEndsTheRequestAndTellsTheFailureCallbackOnce) {
    AdsManagerInfo& bridge = Boot();
    int rewarded = 0, failed = 0;
    bridge.PlayAdsVideo([&] { ++rewarded; });
    Reply(R"({"cmd":"8","flag":"0"})");  // no failure callback registered: nothing runs, the video is over
    Reply(R"({"cmd":"8","flag":"1"})");  // a late reward report for it grants nothing
    EXPECT_EQ(rewarded, 0);
    EXPECT_FALSE(bridge.HasSuccessCallback());

    for (const char* closed : {R"({"cmd":"8","flag":"2"})", R"({"cmd":"8"})"}) {
        failed = 0;
        bridge.PlayAdsVideo([&] { ++rewarded; }, [&] { ++failed; });
        Reply(closed);
        Reply(closed);
        EXPECT_EQ(failed, 1) << closed;
        EXPECT_FALSE(bridge.HasSuccessCallback()) << closed;
        EXPECT_FALSE(bridge.HasFailCallback()) << closed;
    }
    EXPECT_EQ(rewarded, 0);
    // Registering the failure callback through PlayAdsVideoFail() sends a command of its own, cmd
    // -6. Passing it along with the video must not, so the last message is still cmd 6.
    EXPECT_EQ(Sent().back(), R"({"cmd":"6"})") << "the failure callback travels with the video command";
}

// Videos and interstitials share one success slot, so the later request takes it over, while the
// failure callback stays in its own slot. Here the interstitial's answers run failed and then
// shown, and the video's callback is lost without being called.
TEST_F(AdsBridgeTest, InterstitialClosedRunsTheMatchingSlot) {
    AdsManagerInfo& bridge = Boot();
    int video = 0, shown = 0, failed = 0;
    bridge.PlayAdsVideo([&] { ++video; });
    bridge.PlayAdsVideoFail([&] { ++failed; });
    bridge.AddInsertScreenAds([&] { ++shown; }, "1");  // replaces the pending video callback
    // A failed interstitial uses up the failure slot but leaves the success slot filled, which is
    // why the next report can still run shown.
    Reply(R"({"cmd":"9","flag":"0"})");
    EXPECT_EQ(failed, 1);
    Reply(R"({"cmd":"9","flag":"1"})");
    // The success slot is empty by now, so a video reward pays neither callback.
    Reply(R"({"cmd":"8","flag":"1"})");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(video, 0);
    EXPECT_FALSE(bridge.HasSuccessCallback());
    EXPECT_FALSE(bridge.HasFailCallback());
}

TEST_F(AdsBridgeTest, GameInterstitialsFollowTheSwitchAndTheRate) {
    AdsManagerInfo& bridge = Boot();
    int draw = 0;
    // Replaces the random draw with a fixed number, which makes the edge of the rate testable.
    quill::Connection drawHook = AdsManagerInfo::DrawPercent.Bind([&] { return draw; });
    const std::string interstitial = R"({"cmd":"7","name":"game"})";
    // True when the request added exactly one message and that message is the game interstitial.
    auto sentFor = [&](int d) {
        draw = d;
        size_t before = Sent().size();
        bridge.AddInsertScreenAds([] {}, "game");
        return Sent().size() == before + 1 && Sent().back() == interstitial;
    };
    EXPECT_FALSE(sentFor(0)) << "the switch is off by default";
    Const::table_screen = true;
    ASSERT_EQ(Const::table_screen_rate, 50);
    // The rate itself is included: with 50, draws 0 to 50 go out and 51 to 99 do not, so 51 of 100
    // values pass.
    for (int d : {0, 1, 49, 50}) EXPECT_TRUE(sentFor(d)) << d;
    for (int d : {51, 52, 99}) EXPECT_FALSE(sentFor(d)) << d;
    EXPECT_TRUE(Logged("==================================333333333 "));
    size_t before = Sent().size();
    // A name that is neither "1" nor "game" sends nothing, even with the switch on.
    bridge.AddInsertScreenAds([] {}, "other");
    EXPECT_EQ(Sent().size(), before);

    // The default draw is quill::Random's, over 0..99: about half of many requests go out.
    drawHook.Disconnect();
    before = Sent().size();
    // 51 in 100 of 400 requests are 204 on average, with a standard deviation of about 10. The
    // bounds below lie more than six deviations away, so chance alone practically cannot fail the
    // test.
    for (int i = 0; i < 400; ++i) bridge.AddInsertScreenAds([] {}, "game");
    size_t out = Sent().size() - before;
    EXPECT_GT(out, 140u);
    EXPECT_LT(out, 270u);
}

TEST_F(AdsBridgeTest, RefusedMessagesAreLoggedAndChangeNothing) {
    AdsManagerInfo& bridge = Boot();
    int rewarded = 0, failed = 0;
    bridge.PlayAdsVideo([&] { ++rewarded; });
    bridge.PlayAdsVideoFail([&] { ++failed; });
    // A proper reward report apart from its padding, so its length is the one reason to refuse it.
    const std::string huge = R"({"cmd":"8","flag":"1","pad":")" + std::string(1 << 20, 'x') + R"("})";
    const std::vector<std::string> refused = {
        R"([{"cmd":"8","flag":"1"}])",  // an array
        "cmd=8&flag=1",                  // not JSON
        huge,                            // 1 MiB
        R"({"cmd":8,"flag":"1"})",       // a numeric cmd
        R"({"cmd":"8","flag":1})",       // a numeric flag
        R"({"cmd":"8.0","flag":"1"})",   // not a whole number
        R"({"cmd":" 8","flag":"1"})",
    };
    for (const std::string& m : refused) {
        // Counted anew for each message: a refusal logs exactly one error, no more.
        int errors = ErrorCount();
        Reply(m);
        EXPECT_EQ(ErrorCount(), errors + 1) << AdsManagerInfo::Excerpt(m);
    }
    EXPECT_TRUE(LoggedContaining("======================ReceiveJavaMessage erro "));
    Reply(R"({"flag":"1"})");  // no cmd: ignored silently
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(failed, 0);
    // Both callbacks still wait: a refused message must not end the pending request.
    EXPECT_TRUE(bridge.HasSuccessCallback());
    EXPECT_TRUE(bridge.HasFailCallback());
}

TEST_F(AdsBridgeTest, MessagesFromAnotherThreadAreHandledOnTheGameThread) {
    AdsManagerInfo& bridge = Boot();
    // A default id stands for no thread, so it doubles as the sign that the callback has not run.
    std::thread::id ranOn;
    bridge.PlayAdsVideo([&] { ranOn = std::this_thread::get_id(); });
    std::thread native([this] { host->PostFromNative(R"({"cmd":"8","flag":"1"})"); });
    // Waiting here means the message is surely queued before the check, and the check does not
    // race with the other thread.
    native.join();
    EXPECT_EQ(ranOn, std::thread::id()) << "nothing runs before the frame hands the message over";
    Step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AdsBridgeTest, NamedEntryPointsAndAClosedBridge) {
    AdsManagerInfo& bridge = Boot();
    int rewarded = 0, failed = 0;
    bridge.PlayAdsVideo([&] { ++rewarded; });
    bridge.PlayAdsVideoFail([&] { ++failed; });
    EXPECT_TRUE(quill::TypeRegistry::Call(bridge, "ReceiveVideoReward"));
    EXPECT_TRUE(quill::TypeRegistry::Call(bridge, "ReceiveVideoFail"));
    // The call still reports true, as the method was found by its name, but the slot is empty and
    // failed stays at 1.
    EXPECT_TRUE(quill::TypeRegistry::Call(bridge, "ReceiveVideoFail"));
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 1);

    // A closed bridge binds nothing and drops every command.
    host->setListener(nullptr);
    size_t before = Sent().size();
    {
        quill::Runtime::BuildScope build(*runtime);
        auto* closed = quill::GameObject::Create("Closed")->AddComponent<AdsManagerInfo>();
        // Has to be off before the new bridge starts, or it would bind itself and send an init
        // message.
        closed->m_isOpen = false;
    }
    // A closed bridge still becomes Instance, so callers that go through Instance reach this one
    // and not the open bridge before it.
    AdsManagerInfo& closed = *AdsManagerInfo::Instance.Get();
    ASSERT_NE(&closed, &bridge);
    EXPECT_FALSE(host->HasListener());
    EXPECT_FALSE(closed.HasInit());
    closed.PlayAdsVideo([&] { ++rewarded; });
    closed.AddInsertScreenAds([] {}, "1");
    // Even a reward handed over directly runs nothing here: the closed bridge dropped the video
    // request and its callback, so rewarded keeps the 1 from the first bridge.
    closed.ReceiveJavaMessage(R"({"cmd":"8","flag":"1"})");
    EXPECT_EQ(Sent().size(), before);
    EXPECT_EQ(rewarded, 1);
}

}  // namespace
}  // namespace game
