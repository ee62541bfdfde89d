// The switch server's answer as a record: identity strings and the switch entries by code. No behaviour.
// Expects nothing; filled by whoever reads the answer.
#pragma once

#include <map>
#include <string>

#include "game/services/PlatData.h"

namespace game {

struct ServerData {
    std::string gameid;
    std::string gamename;
    std::string platid;
    std::string platname;
    std::string status;
    std::string Versionnumber;
    std::map<std::string, PlatData> data;  // switch code -> entry
};

}  // namespace game
