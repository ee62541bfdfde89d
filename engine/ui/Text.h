// A UI text label (UTF-8, Chinese included): string, colour, font size, alignment. Game code sets `text`; the
// renderer draws it with a CJK font found on the system. Several texts may show the same string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace quill {

class Text : public Graphic {
public:
    enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    Text() { raycastTarget = false; }  // labels don't catch the pointer unless asked to

    std::string text;
    int fontSize = 32;
    Alignment alignment = Alignment::MiddleCenter;

    // Sets the string; bytes that are not UTF-8 are replaced by U+FFFD (logged once per call).
    void SetText(std::string_view value);
    const std::string& GetText() const { return text; }

    // Characters (code points) of a UTF-8 string, and its first `count` characters: for typewriter effects.
    static size_t CharacterCount(std::string_view utf8);
    static std::string Prefix(std::string_view utf8, size_t count);
    // Whether the bytes are well-formed UTF-8.
    static bool IsValidUtf8(std::string_view bytes);
};

}  // namespace quill
