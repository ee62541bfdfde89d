// Fuzzes the ad bridge's handling of messages from the native layer: each input is one message, posted the way
// the layer posts it and handed over in the next frame, with a success and a failure callback pending.
// A message may run at most one callback, and a callback that ran leaves its slot empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeSetup.h"
#include "engine/platform/NativeAdHost.h"
#include "game/services/AdsManagerInfo.h"
#include "game/services/Const.h"

namespace {

struct Bridge {
    std::unique_ptr<quill::Runtime> runtime;
    quill::NativeAdHost* host = nullptr;
    game::AdsManagerInfo* bridge = nullptr;
    int runs = 0;
    int inputs = 0;

    void Build() {
        bridge = nullptr;
        runtime.reset();
        quill::RuntimeSetup setup;
        setup.headless = true;
        runtime = std::make_unique<quill::Runtime>(setup);
        host = quill::NativeAdHost::Of(*runtime);
        host->SetLayer(quill::NativeAdHost::Layer::Scripted);
        host->SetAutoReply(quill::AdReply::None);
        bridge = quill::GameObject::Create("AdsManagerInfo")->AddComponent<game::AdsManagerInfo>();
        inputs = 0;
    }
};

Bridge& Env() {
    static Bridge* env = [] {
        quill::Log::SetEcho(false);
        game::Const::ResetSwitches();
        auto* b = new Bridge();
        b->Build();
        return b;
    }();
    return *env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bridge& env = Env();
    // Every command the bridge sends is kept by the host: start afresh now and then so memory stays flat.
    if (++env.inputs > 20000) env.Build();
    if (!env.bridge->HasSuccessCallback()) env.bridge->PlayAdsVideo([&env] { ++env.runs; });
    if (!env.bridge->HasFailCallback()) env.bridge->PlayAdsVideoFail([&env] { ++env.runs; });

    env.runs = 0;
    env.host->PostFromNative(std::string(reinterpret_cast<const char*>(data), size));
    env.runtime->Step(1.0 / 60.0);
    if (env.runs > 1) std::abort();
    if (env.runs == 1 && env.bridge->HasSuccessCallback() && env.bridge->HasFailCallback()) std::abort();
    return 0;
}
