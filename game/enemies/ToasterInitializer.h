// The toaster's switch: activating its object turns the toaster on, deactivating it (after it was on) turns it
// off. Expects `toasterScript` to name the toaster.
#pragma once

#include "engine/core/Component.h"
#include "game/enemies/ToasterRailsEnemy.h"

namespace game {

class ToasterInitializer : public quill::Component {
public:
    quill::Ref<ToasterRailsEnemy> toasterScript;
    bool hasActivated = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
