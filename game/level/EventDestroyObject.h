// A callback-list target that destroys a list of scene objects a set time after Activate. Expects nothing;
// objects already gone are skipped.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class EventDestroyObject : public quill::Component {
public:
    std::vector<quill::Ref<quill::GameObject>> m_objects;
    float m_delay = 0.0f;

    void Activate();
};

}  // namespace game
