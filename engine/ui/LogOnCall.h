// A developer tool: a component whose operation Write(text) logs its object's path and the text, so content
// (a button's onClick, a keyframe event) can show in the log and the trace that it was called.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace quill {

class LogOnCall : public Component {
public:
    // Logs "LogOnCall <object path>: <text>" at info level.
    void Write(const std::string& text);
};

}  // namespace quill
