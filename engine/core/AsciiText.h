// Locale-independent text helpers for names compared without regard to case (key names, option words).
// Only ASCII letters change; every other byte, UTF-8 included, is kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace quill {

inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace quill
