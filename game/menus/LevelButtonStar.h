// One of the three stars on a level button: an earned look and a not-earned look, exactly one of them shown.
// Expects both looks as objects (either may be left out).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class LevelButtonStar : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_active;    // earned
    quill::Ref<quill::GameObject> m_deactive;  // not earned

    void SetActive(bool active);
    bool IsEarned() const;
};

}  // namespace game
