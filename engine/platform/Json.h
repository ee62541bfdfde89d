// JSON helpers for what comes from outside (native messages, server answers): parsing that never throws and
// refuses oversized text, and the compact, key-ordered writer of the small text-valued protocol messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quill {

struct JsonParseResult {
    std::optional<nlohmann::json> value;  // empty when the text was refused
    std::string error;                    // why it was refused
    explicit operator bool() const { return value.has_value(); }
};

namespace Json {

// Parses `text` when it is at most `maxBytes` long and nested at most `maxDepth` deep; never throws.
JsonParseResult Parse(std::string_view text, size_t maxBytes, int maxDepth = 32);
// The same, and the value must be an object.
JsonParseResult ParseObject(std::string_view text, size_t maxBytes, int maxDepth = 32);
// An object whose values are all text, as a flat list in key order; nullopt when any value is not text.
std::optional<std::vector<std::pair<std::string, std::string>>> TextFields(const nlohmann::json& object);
// `{"k1":"v1","k2":"v2"}`: keys in the given order, no white space, text escaped as JSON.
std::string WriteTextObject(const std::vector<std::pair<std::string, std::string>>& fields);
// A whole decimal number written as text ("12", "-6"), nullopt for anything else ("1.5", " 1", "", "1e3").
std::optional<long long> ParseWholeNumber(std::string_view text);

}  // namespace Json
}  // namespace quill
