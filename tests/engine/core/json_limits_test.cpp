// The nesting check run before parsing outside JSON, and the bounded rendering of values in error messages.
#include "engine/core/JsonLimits.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

TEST(JsonLimitsTest, DepthCountsBracketsOutsideStrings) {
    struct Case {
        std::string text;
        int maxDepth;
        bool within;
    };
    const Case cases[] = {
        {"1", 0, true},
        {"[]", 0, false},
        {"[[{}]]", 3, true},
        {"[[{}]]", 2, false},
        {R"(["[[[[", {"k": "{{{\"["}])", 2, true},  // brackets and escaped quotes inside strings
        {std::string(100'000, '['), 512, false},     // cut text: refused all the same
        {"[]" + std::string(10, '[') + std::string(10, ']'), 10, true},  // siblings do not add up
    };
    for (const Case& c : cases) EXPECT_EQ(JsonDepthWithin(c.text, c.maxDepth), c.within) << c.text.substr(0, 40);
}

TEST(JsonLimitsTest, PrefixIsBoundedForDeepWideAndLongValues) {
    // Built without parsing, deeper than the stack could render recursively.
    nlohmann::json deep = nlohmann::json::array();
    for (int i = 0; i < 100'000; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    const std::string deepText = JsonPrefix(deep, 20);
    EXPECT_EQ(deepText, std::string(17, '[') + "...");

    nlohmann::json wide = nlohmann::json::array();
    for (int i = 0; i < 100'000; ++i) wide.push_back(i);
    EXPECT_EQ(JsonPrefix(wide, 12), "[0,1,2,3,...");

    EXPECT_EQ(JsonPrefix(nlohmann::json(std::string(1'000'000, 'x')), 8), "\"xxxx...");
    EXPECT_EQ(JsonPrefix(nlohmann::json::parse(R"({"a": [1, "b"], "c": null})")), R"({"a":[1,"b"],"c":null})");
    EXPECT_EQ(JsonPrefix(nlohmann::json::parse("12.5")), "12.5");
}

}  // namespace
}  // namespace quill
