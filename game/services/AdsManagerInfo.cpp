/*
 * Carries ad commands to the native host and turns its replies into callbacks. A command stores
 * its callback in a success or failure slot, then goes out through SendToNative as a flat JSON
 * object of text values; ReceiveJavaMessage, or a Receive call made by name, later empties the
 * slot through Run. The slots are shared between commands, so a newer command replaces a callback
 * still waiting. With m_isOpen false, commands and messages return at once, while RequestServer
 * does not look at that flag.
 */
#include "game/services/AdsManagerInfo.h"

#include <optional>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Json.h"
#include "engine/platform/NativeAdHost.h"
#include "game/services/Const.h"
#include "game/services/ExActivityListener.h"
#include "game/services/RequestServer.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<AdsManagerInfo>("AdsManagerInfo", [](auto& t) {
    t.Field("m_isOpen", &AdsManagerInfo::m_isOpen);
    t.Field("m_switchTimeoutSeconds", &AdsManagerInfo::m_switchTimeoutSeconds);
    t.Operation("ReceiveJavaMessage", &AdsManagerInfo::ReceiveJavaMessage);
    t.Operation("ReceiveVideoReward", &AdsManagerInfo::ReceiveVideoReward);
    t.Operation("ReceiveVideoFail", &AdsManagerInfo::ReceiveVideoFail);
    t.Operation("RequestServer", &AdsManagerInfo::RequestServer);
});

void RefuseMessage(const std::string& why, const std::string& message) {
    quill::Log::Error("======================ReceiveJavaMessage erro " + why + ": " + AdsManagerInfo::Excerpt(message));
}
}  // namespace

// A message of 300 bytes becomes its first 256 bytes followed by "... (300 bytes)"; one of exactly
// 256 is returned whole.
std::string AdsManagerInfo::Excerpt(std::string_view message) {
    constexpr size_t kMax = 256;
    if (message.size() <= kMax) return std::string(message);
    return std::string(message.substr(0, kMax)) + "... (" + std::to_string(message.size()) + " bytes)";
}

void AdsManagerInfo::OnCreate() {
    Instance = this;
    GetRuntime().DontDestroyOnLoad(GetGameObject());
    if (!m_isOpen) return;
    quill::NativeAdHost* host = quill::NativeAdHost::Of(GetRuntime());
    if (!host) {
        quill::Log::Error("Ad bridge: the runtime has no native ad host; commands go nowhere");
        return;
    }
    // The listener goes in before CheckInit, so a reply to the init command finds it. Holding
    // m_listener also tells OnDestroyed that this bridge bound one and has to unbind it.
    m_listener = std::make_shared<ExActivityListener>();
    host->setListener(m_listener);
    CheckInit();
}

void AdsManagerInfo::OnDestroyed() {
    if (Instance.Get() != this) return;  // a later bridge owns the binding now
    Instance.Reset();
    if (m_listener)
        if (quill::NativeAdHost* host = quill::NativeAdHost::Of(GetRuntime())) host->setListener(nullptr);
}

void AdsManagerInfo::CheckInit() {
    quill::Log::Info(std::string("==================================checkInit ") + (m_hasInit ? "True" : "False"));
    if (m_hasInit) return;
    // Set before sending, so one bridge sends the init command at most once. The exit flag is the
    // value of forceToExit at this moment; a later switch answer does not alter it.
    m_hasInit = true;
    SendToNative({{"cmd", std::to_string(Const::NATIVE_CMD_INIT_AD)},
                  {"exit", Const::forceToExit ? Const::FLAG_TRUE : Const::FLAG_FALSE}});
}

void AdsManagerInfo::SendToNative(const std::vector<std::pair<std::string, std::string>>& fields) {
    quill::NativeAdHost* host = quill::NativeAdHost::Of(GetRuntime());
    if (!host) {
        quill::Log::Error("Ad bridge: no native ad host; command dropped");
        return;
    }
    // Numbers travel as text: the init command with forceToExit false goes out with "cmd" as "2"
    // and "exit" as "0".
    host->receiveMerrowMessage(quill::Json::WriteTextObject(fields));
}

void AdsManagerInfo::PlayAdsVideo(Callback onSuccessful) {
    if (!m_isOpen) return;
    m_onRewardedSuccessful = std::move(onSuccessful);
    SendToNative({{"cmd", std::to_string(Const::CMD_SHOW_VIEDO)}});
}

void AdsManagerInfo::PlayAdsVideo(Callback onSuccessful, Callback onFail) {
    if (!m_isOpen) return;
    m_onRewardedSuccessful = std::move(onSuccessful);
    m_onRewardedFail = std::move(onFail);
    SendToNative({{"cmd", std::to_string(Const::CMD_SHOW_VIEDO)}});
}

void AdsManagerInfo::PlayAdsVideoFail(Callback onFail) {
    if (!m_isOpen) return;
    m_onRewardedFail = std::move(onFail);
    SendToNative({{"cmd", std::to_string(Const::CMD_SHOW_VIEDO_FAIL)}});
}

void AdsManagerInfo::AddInsertScreenAds(Callback onSuccessful, const std::string& name) {
    if (!m_isOpen) return;
    // The callback is stored only when the command is sent, so a skipped interstitial leaves a
    // waiting callback in place. Since the lambda moves onSuccessful away, a path may call it only
    // once.
    auto send = [&] {
        m_onRewardedSuccessful = std::move(onSuccessful);
        SendToNative({{"cmd", std::to_string(Const::CMD_SHOW_INTERSTITIAL)}, {"name", name}});
    };
    if (name == "1") {
        send();
        return;
    }
    if (name != "game" || !Const::table_screen) return;
    // The optional is tested, not the number, so a bound hook that draws 0 is honoured and the
    // random draw steps in only when the hook gives nothing.
    const std::optional<int> drawn = DrawPercent.Call();
    const int tate = drawn ? *drawn : quill::Random::Range(0, 100);
    quill::Log::Info("tate =========" + std::to_string(tate));
    quill::Log::Info(std::string("Const.table_screen =========") + (Const::table_screen ? "True" : "False"));
    if (tate <= Const::table_screen_rate) {
        quill::Log::Info("Const.table_screen_rate1 =========" + std::to_string(Const::table_screen_rate));
        quill::Log::Info("==================================22222 ");
        send();
    }
    quill::Log::Info("==================================333333333 ");
}

void AdsManagerInfo::ShowBanner(Callback onSuccessful) {
    if (!m_isOpen) return;
    m_onRewardedSuccessful = std::move(onSuccessful);
    SendToNative({{"cmd", std::to_string(Const::CMD_SHOW_BANNER)}});
}

void AdsManagerInfo::HideBanner(Callback onSuccessful) {
    if (!m_isOpen) return;
    m_onRewardedSuccessful = std::move(onSuccessful);
    SendToNative({{"cmd", std::to_string(Const::CMD_HIDE_BANNER)}});
}

void AdsManagerInfo::Click_Yinsi(Callback onSuccessful) {
    if (!m_isOpen) return;
    m_onRewardedSuccessful = std::move(onSuccessful);
    SendToNative({{"cmd", std::to_string(Const::CMD_CLICK_YINSI)}});
}

// The slot is emptied before the callback runs, so a callback that starts the next command keeps its new one.
void AdsManagerInfo::Run(Callback& slot) {
    Callback callback = std::move(slot);
    // A moved-from std::function has an unspecified state; clearing it guarantees that a repeated
    // reply finds an empty slot and calls nothing.
    slot = nullptr;
    if (callback) callback();
}

// The checks go from size to JSON shape, text values and a whole number in "cmd"; the callbacks
// are touched only after all of them pass. A valid message without "cmd", or with a number not
// handled below, is ignored without a log line. For example, {"cmd":"8","flag":"1"} runs the
// success callback, while the same with "flag" as "0" drops it and runs the failure one.
void AdsManagerInfo::ReceiveJavaMessage(const std::string& message) {
    if (!m_isOpen) return;
    if (message.size() > kMaxMessageBytes) {
        RefuseMessage("larger than " + std::to_string(kMaxMessageBytes) + " bytes", message);
        return;
    }
    quill::JsonParseResult parsed = quill::Json::ParseObject(message, kMaxMessageBytes, 4);
    if (!parsed) {
        RefuseMessage(parsed.error, message);
        return;
    }
    auto fields = quill::Json::TextFields(*parsed.value);
    if (!fields) {
        RefuseMessage("a value is not text", message);
        return;
    }
    auto field = [&](const std::string& key) -> std::optional<std::string> {
        for (const auto& [k, v] : *fields)
            if (k == key) return v;
        return std::nullopt;
    };
    std::optional<std::string> cmdText = field("cmd");
    if (!cmdText) return;
    std::optional<long long> cmd = quill::Json::ParseWholeNumber(*cmdText);
    if (!cmd) {
        RefuseMessage("\"cmd\" is not a whole number", message);
        return;
    }
    // A missing "flag" gives an empty optional, which never equals the text "1", so it counts as
    // not rewarded.
    bool flagTrue = field(Const::FLAG) == Const::FLAG_TRUE;
    if (*cmd == Const::CMD_CLOSE_INTERSTITIAL) {
        Run(flagTrue ? m_onRewardedSuccessful : m_onRewardedFail);
    } else if (*cmd == Const::CMD_CLOSE_VIEDO) {
        // A video closed without its reward is over: its success callback can no longer apply, and the failure
        // callback tells the requester once.
        if (!flagTrue) m_onRewardedSuccessful = nullptr;
        Run(flagTrue ? m_onRewardedSuccessful : m_onRewardedFail);
    }
}

void AdsManagerInfo::ReceiveVideoReward() { Run(m_onRewardedSuccessful); }

void AdsManagerInfo::ReceiveVideoFail() { Run(m_onRewardedFail); }

void AdsManagerInfo::RequestServer() { StartRoutine(SwitchRoutine()); }

quill::Routine AdsManagerInfo::SwitchRoutine() {
    quill::HttpClient* client = quill::HttpClient::Of(GetRuntime());
    if (!client) {
        quill::Log::Error("Switch request: the runtime has no HTTP client");
        co_return;
    }
    quill::HttpOptions options;
    options.timeoutSeconds = m_switchTimeoutSeconds;
    // Inside this class the plain name RequestServer means the member function, so the other one
    // needs its full ::game:: path.
    options.maxBytes = ::game::RequestServer::kMaxAnswerBytes;
    quill::HttpRequest request = ::game::RequestServer::Start(*client, options);
    if (!request.Valid()) co_return;
    co_await request;
    ::game::RequestServer::Finish(request.Result());
}

}  // namespace game
