/*
 * Checks the JSON helpers: writing flat objects of text values, parsing an object under a size and
 * depth limit, and reading text fields and whole numbers strictly. Bad input shows up in the
 * result, for parsing with an error text, and not as an exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Json.h"

namespace quill {
namespace {

TEST(Json, WritesTextObjectsCompactInTheGivenKeyOrder) {
    EXPECT_EQ(Json::WriteTextObject({{"cmd", "6"}}), R"({"cmd":"6"})");
    EXPECT_EQ(Json::WriteTextObject({{"cmd", "2"}, {"exit", "0"}}), R"({"cmd":"2","exit":"0"})");
    // Order is the caller's, not alphabetical.
    EXPECT_EQ(Json::WriteTextObject({{"name", "1"}, {"cmd", "7"}}), R"({"name":"1","cmd":"7"})");
    // In the raw string on the right, \n is a backslash and an n: the line feed must come out
    // escaped.
    EXPECT_EQ(Json::WriteTextObject({{"t", "a\"b\\c\n"}}), R"({"t":"a\"b\\c\n"})");
    EXPECT_EQ(Json::WriteTextObject({}), "{}");
    // Bytes that are not UTF-8 don't throw.
    EXPECT_NO_THROW(Json::WriteTextObject({{"t", std::string("\xff\xfe")}}));
}

TEST(Json, ParseRefusesWhatIsTooBigTooDeepOrNotJsonWithoutThrowing) {
    struct Case {
        std::string text;
        size_t limit;
        bool objectOk;
        std::string errorPart;
    };
    // The limit counts blanks too: 100 spaces and "{}" make 102 bytes against 64. The 40 nested
    // arrays take just 80 of 1024 bytes, so it is their depth that gets them refused.
    const Case cases[] = {
        {R"({"cmd":"8","flag":"1"})", 64, true, ""},
        {R"([1,2])", 64, false, "array"},
        {"not json", 64, false, "not valid JSON"},
        {"", 64, false, "not valid JSON"},
        {R"({"cmd":"8")", 64, false, "not valid JSON"},
        {"\"text\"", 64, false, "string"},
        {std::string(100, ' ') + "{}", 64, false, "over the limit"},
        {std::string(40, '[') + std::string(40, ']'), 1024, false, "nested deeper"},
        {R"({"a":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", 1024, true, ""},  // brackets in text don't count
    };
    for (const Case& c : cases) {
        JsonParseResult r = Json::ParseObject(c.text, c.limit);
        EXPECT_EQ(static_cast<bool>(r), c.objectOk) << c.text.substr(0, 60);
        if (!c.objectOk) {
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        }
    }
    // 1 MiB of text against a limit of 64 KiB, 16 times too much.
    JsonParseResult mib = Json::ParseObject(std::string(1 << 20, 'x'), 64 * 1024);
    EXPECT_FALSE(mib);
}

TEST(Json, TextFieldsAndWholeNumbers) {
    auto fields = Json::TextFields(*Json::ParseObject(R"({"cmd":"9","flag":"0"})", 64).value);
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->size(), 2u);
    EXPECT_EQ((*fields)[0].first, "cmd");
    // A single value that isn't text makes the whole object unusable; the number is not turned
    // into "8".
    EXPECT_FALSE(Json::TextFields(*Json::ParseObject(R"({"cmd":8})", 64).value));
    EXPECT_FALSE(Json::TextFields(nlohmann::json::array()));

    EXPECT_EQ(Json::ParseWholeNumber("8"), 8);
    EXPECT_EQ(Json::ParseWholeNumber("-6"), -6);
    // Blanks, a plus sign, fractions and exponents are all refused. The last text has 20 digits,
    // more than 64 bits can hold.
    for (const char* bad : {"", "1.5", " 1", "1 ", "1e3", "+1", "abc", "99999999999999999999"})
        EXPECT_FALSE(Json::ParseWholeNumber(bad)) << bad;
}

}  // namespace
}  // namespace quill
