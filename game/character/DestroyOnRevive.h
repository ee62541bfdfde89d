// Removes its object when the character is revived: for things a death leaves behind (debris, effects).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class DestroyOnRevive : public quill::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Connection m_revive;
};

}  // namespace game
