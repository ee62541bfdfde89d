// Fuzzes the reading of the switch server's answer: each input is one answer applied to the default switches.
// Whatever comes in, the interstitial rate stays a percentage and a refused answer changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "game/services/Const.h"
#include "game/services/RequestServer.h"

namespace {
bool SwitchesAtDefaults() {
    using game::Const;
    return !Const::table_screen && Const::table_screen_rate == 50 && !Const::forceToExit && !Const::adShow &&
           !Const::permanent_banner && !Const::autoVedio;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (quill::Log::SetEcho(false), true);
    (void)quiet;
    game::Const::ResetSwitches();
    bool applied = game::RequestServer::ApplyAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
    if (game::Const::table_screen_rate < 0 || game::Const::table_screen_rate > 100) std::abort();
    if (!applied && !SwitchesAtDefaults()) std::abort();
    return 0;
}
