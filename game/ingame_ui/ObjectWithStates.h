// A control with a ready and a not-ready look: two lists of scene objects, one shown exactly while it is ready,
// the other exactly while it is not. Expects the objects of both looks set in the scene.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class ObjectWithStates : public quill::Component {
public:
    std::vector<quill::Ref<quill::GameObject>> m_stateReadyObjects;
    std::vector<quill::Ref<quill::GameObject>> m_stateNotReadyObjects;

    void SetReadiness(bool ready);
};

}  // namespace game
