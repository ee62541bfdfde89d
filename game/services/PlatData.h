// One switch entry of the switch server's answer: its status as text. A plain record with no behaviour.
// Expects nothing; filled by whoever reads the answer.
#pragma once

#include <string>

namespace game {

struct PlatData {
    std::string status;
};

}  // namespace game
