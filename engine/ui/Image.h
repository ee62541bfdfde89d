// A UI image: a coloured rectangle (a sprite comes with the UI toolkit). Game code sets `color`;
// the renderer draws it, the logic reads it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quill {

class Image : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace quill
