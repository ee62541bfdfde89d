// What the walking character needs of an object it carries: a way to let go of it. The carriable level
// objects build on this.
#pragma once

#include "engine/core/Component.h"

namespace game {

class CarriableObject : public quill::Component {
public:
    // Stops following the character and removes itself.
    virtual void EndCarry() = 0;
};

}  // namespace game
