// The listener handed to the native ad layer: each message it delivers (on the game thread, after the host's
// hand-over queue) is logged and passed to the current bridge. Expects the host to call it on the game thread.
#pragma once

#include <string>

#include "engine/platform/NativeAdHost.h"

namespace game {

class ExActivityListener : public quill::NativeAdListener {
public:
    static constexpr const char* kInterfaceName = "com.qorvane.tillomar.pelloc.ExActivityListener";
    void sendToMerrow(const std::string& message) override;
};

}  // namespace game
