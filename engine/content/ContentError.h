// One problem found in a content file: which file, which object in it, which field, and what is wrong.
// Produced by the loader and the content check; ToString() is the line that is logged or printed.
#pragma once

#include <string>

namespace quill {

struct ContentError {
    std::string file;        // relative to the content folder: "scenes/Level1.json"
    std::string objectPath;  // "Level/Goal/Cage" (from the scene root, or from the template's root object)
    std::string field;       // "GoalCage.m_delay", "position", "components[2].type"; empty for file-level errors
    std::string message;     // "expected a number, got \"abc\""

    // "scenes/Level1.json: Level/Goal/Cage: GoalCage.m_delay: expected a number, got \"abc\""
    std::string ToString() const {
        std::string s = file;
        if (!objectPath.empty()) s += ": " + objectPath;
        if (!field.empty()) s += ": " + field;
        s += ": " + message;
        return s;
    }
    bool operator==(const ContentError&) const = default;
};

}  // namespace quill
