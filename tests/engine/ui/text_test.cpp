// UI text strings: character counts and prefixes of UTF-8 (Chinese with full-width punctuation) for typewriter
// effects, and bytes that are not UTF-8 replaced when set.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// Checks that text is counted and cut by code point, not by byte: the Chinese row is 27 bytes but
// 9 characters, and asking for 3 characters of an empty string gives an empty string.
TEST(TextStrings, CharactersOfUtf8) {
    struct Case {
        const char* text;
        size_t characters;
        size_t prefixOf;
        const char* prefix;
    };
    const std::vector<Case> cases = {
        {"", 0, 3, ""},
        {"Level 3", 7, 5, "Level"},
        {"提示：收集三颗星！", 9, 3, "提示："},
        {"€5, 𝄞 and ü", 11, 6, "€5, 𝄞 "},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Text::IsValidUtf8(c.text)) << c.text;
        EXPECT_EQ(Text::CharacterCount(c.text), c.characters) << c.text;
        EXPECT_EQ(Text::Prefix(c.text, c.prefixOf), c.prefix) << c.text;
    }
    // In order: a lead byte alone, a three-byte sequence cut short, an overlong slash, a surrogate
    // half, and a byte that UTF-8 never uses.
    for (const char* bad : {"\xC3", "\xE6\x8F", "\xC0\xAF", "\xED\xA0\x80", "ok\xFF"})
        EXPECT_FALSE(Text::IsValidUtf8(bad)) << "bad bytes";
}

class TextTest : public test::HeadlessFixture {};

TEST_F(TextTest, SetTextReplacesBytesThatAreNotUtf8) {
    Text* t = GameObject::Create("Label")->AddComponent<Text>();
    EXPECT_FALSE(t->raycastTarget) << "labels let the pointer through";
    t->SetText("你好");
    EXPECT_EQ(t->text, "你好");
    EXPECT_TRUE(log.empty());
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    t->SetText("a\xFF" "b");
    EXPECT_EQ(t->text, "a\xEF\xBF\xBD" "b");
    EXPECT_TRUE(LoggedContaining("Text on \"Label\": the string is not UTF-8"));
}

}  // namespace
}  // namespace quill
