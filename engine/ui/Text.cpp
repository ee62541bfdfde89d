/*
 * Registers the label's fields and its colour for animation, and does the label's UTF-8 work.
 * SequenceLength decides what counts as one character, and the other functions walk a string with
 * it. Validation stops at the first bad byte, while repair, counting and cutting take a bad byte
 * as one character, so their positions agree.
 */
#include "engine/ui/Text.h"

#include "engine/animation/AnimatableProperty.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace quill {
namespace {
const bool kEnum = RegisterEnum<Text::Alignment>({{"UpperLeft", Text::Alignment::UpperLeft},
                                                 {"UpperCenter", Text::Alignment::UpperCenter},
                                                 {"UpperRight", Text::Alignment::UpperRight},
                                                 {"MiddleLeft", Text::Alignment::MiddleLeft},
                                                 {"MiddleCenter", Text::Alignment::MiddleCenter},
                                                 {"MiddleRight", Text::Alignment::MiddleRight},
                                                 {"LowerLeft", Text::Alignment::LowerLeft},
                                                 {"LowerCenter", Text::Alignment::LowerCenter},
                                                 {"LowerRight", Text::Alignment::LowerRight}});
const bool kRegistered = TypeRegistry::Register<Text>("Text", [](auto& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
    t.Field("alignment", &Text::alignment);
    t.Field("raycastTarget", &Text::raycastTarget);
});
const bool kAnimatable = AnimatableProperty::RegisterColor<Text>("Text", "color", &Text::color);

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it isn't one.
size_t SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The high bits of the first byte give the length: 0xE4 gives 3, while a lone continuation
    // byte such as 0x80 gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Drops the length bits, then joins six payload bits per following byte: E4 B8 AD gives 0x4,
    // 0x138, then 0x4E2D.
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    // Smallest code point that needs n bytes, indexed by n. C1 81 decodes to 0x41, below 0x80, and
    // is refused.
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong, out of range, surrogate
    return n;
}
}  // namespace

bool Text::IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        size_t n = SequenceLength(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void Text::SetText(std::string_view value) {
    if (IsValidUtf8(value)) {
        text.assign(value);
        return;
    }
    std::string clean;
    for (size_t i = 0; i < value.size();) {
        size_t n = SequenceLength(value, i);
        // Only one byte is skipped, so a good character after a broken one survives: E4 41 becomes
        // U+FFFD and A.
        if (n == 0) {
            clean += "\xEF\xBF\xBD";
            ++i;
        } else {
            clean.append(value.substr(i, n));
            i += n;
        }
    }
    Log::Warning("Text on \"" + GetGameObject().Path() + "\": the string is not UTF-8; bad bytes were replaced");
    text = std::move(clean);
}

size_t Text::CharacterCount(std::string_view utf8) {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size(); ++count) {
        size_t n = SequenceLength(utf8, i);
        // A bad byte counts as one, matching the single U+FFFD that SetText puts there.
        i += n ? n : 1;
    }
    return count;
}

std::string Text::Prefix(std::string_view utf8, size_t count) {
    size_t i = 0;
    // Cuts only between characters, and a count past the end keeps the whole string.
    for (size_t c = 0; c < count && i < utf8.size(); ++c) {
        size_t n = SequenceLength(utf8, i);
        i += n ? n : 1;
    }
    return std::string(utf8.substr(0, i));
}

}  // namespace quill
