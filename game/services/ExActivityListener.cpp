/*
 * Logs an excerpt of each native message and passes the full text to the ad bridge, or drops it
 * with a warning when none exists.
 */
#include "game/services/ExActivityListener.h"

#include "engine/core/Log.h"
#include "game/services/AdsManagerInfo.h"

namespace game {

void ExActivityListener::sendToMerrow(const std::string& message) {
    quill::Log::Info("==============" + AdsManagerInfo::Excerpt(message));
    if (AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get()) bridge->ReceiveJavaMessage(message);
    else quill::Log::Warning("Native message dropped: no ad bridge exists");
}

}  // namespace game
