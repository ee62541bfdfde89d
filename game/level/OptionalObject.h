// Makes its object present in half of the plays: on its first frame a coin toss of the seeded random service
// deactivates the object. Expects nothing; routes must not depend on an optional object.
#pragma once

#include "engine/core/Component.h"

namespace game {

class OptionalObject : public quill::Component {
protected:
    void OnFirstFrame() override;
};

}  // namespace game
