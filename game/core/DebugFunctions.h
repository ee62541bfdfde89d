// Operations for debug buttons: wiping every stored key and booting again. Expects nothing.
#pragma once

#include "engine/core/Component.h"

namespace game {

class DebugFunctions : public quill::Component {
public:
    void DeleteProgress();
};

}  // namespace game
