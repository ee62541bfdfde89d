// The hint texts of the loading screen: seven always, four more once the dash has been introduced.
// Filled at first use; the draw uses the game's seeded random service.
#pragma once

#include <string>
#include <vector>

namespace game {

struct Tips {
    static const std::vector<std::string>& TipList();
    static const std::vector<std::string>& TipDash();
    // The hints currently on offer: TipList, plus TipDash once a dash level was completed.
    static std::vector<std::string> Candidates();
    static std::string GetRandomTip();
};

}  // namespace game
