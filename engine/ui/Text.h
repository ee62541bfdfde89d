// A UI text label (UTF-8, Chinese included). Game code sets `text`; the renderer draws it with a CJK font
// found on the system.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quill {

class Text : public Component {
public:
    std::string text;
    int fontSize = 32;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace quill
