// The game's side of the native ad layer: binds a listener at creation, sends the small JSON commands (init,
// rewarded video, interstitial, banner, privacy page) and runs the pending callback when the layer replies.
// Expects a NativeAdHost in its runtime; replies arrive on the game thread. Outside messages are checked first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Hook.h"
#include "engine/core/Routine.h"

namespace game {

class ExActivityListener;

class AdsManagerInfo : public quill::Component {
public:
    using Callback = std::function<void()>;
    static constexpr size_t kMaxMessageBytes = 64 * 1024;

    // The last bridge created (empty once it is gone).
    static inline quill::Ref<AdsManagerInfo> Instance;
    // The draw of a game-triggered interstitial, 0..99 (tests bind it; unbound, quill::Random draws).
    static inline quill::Hook<int()> DrawPercent;

    // Designer: when false the bridge never binds and every command does nothing.
    bool m_isOpen = true;
    // The switch request's time-out in seconds (at most 10).
    double m_switchTimeoutSeconds = 10.0;

    bool HasInit() const { return m_hasInit; }
    bool HasSuccessCallback() const { return static_cast<bool>(m_onRewardedSuccessful); }
    bool HasFailCallback() const { return static_cast<bool>(m_onRewardedFail); }

    void PlayAdsVideo(Callback onSuccessful);
    // The same command with a failure callback for a video closed without its reward (nothing extra is sent).
    void PlayAdsVideo(Callback onSuccessful, Callback onFail);
    void PlayAdsVideoFail(Callback onFail);
    // "1": always sent; "game": sent when Const::table_screen is set and the draw is at most the rate; else nothing.
    void AddInsertScreenAds(Callback onSuccessful, const std::string& name);
    void ShowBanner(Callback onSuccessful);
    void HideBanner(Callback onSuccessful);
    void Click_Yinsi(Callback onSuccessful);

    // One message from the native layer (game thread). Refused messages are logged and change nothing.
    void ReceiveJavaMessage(const std::string& message);
    // Entry points for the native layer by name: run the pending callback of the slot and clear it.
    void ReceiveVideoReward();
    void ReceiveVideoFail();
    // Starts the remote switch request; its answer changes the switches of Const.
    void RequestServer();

    // At most 256 characters of `message`, for log lines.
    static std::string Excerpt(std::string_view message);

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void CheckInit();
    void SendToNative(const std::vector<std::pair<std::string, std::string>>& fields);
    quill::Routine SwitchRoutine();
    static void Run(Callback& slot);

    bool m_hasInit = false;
    Callback m_onRewardedSuccessful;
    Callback m_onRewardedFail;
    std::shared_ptr<ExActivityListener> m_listener;
};

}  // namespace game
