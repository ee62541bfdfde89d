/*
 * Reads JSON under size and depth limits and converts flat text objects to and from lists of
 * pairs. Failures come back as an error text or an empty optional instead of a parse exception.
 * ParseObject builds on Parse and narrows what it accepts.
 */
#include "engine/platform/Json.h"

#include <charconv>

#include "engine/core/JsonLimits.h"

namespace quill::Json {


JsonParseResult Parse(std::string_view text, size_t maxBytes, int maxDepth) {
    JsonParseResult r;
    // Both limits are checked before parsing, the size first because it needs no look at the text.
    if (text.size() > maxBytes) {
        r.error = "text of " + std::to_string(text.size()) + " bytes is over the limit of " + std::to_string(maxBytes);
        return r;
    }
    if (!JsonDepthWithin(text, maxDepth)) {
        r.error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return r;
    }
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        r.error = "not valid JSON";
        return r;
    }
    r.value = std::move(value);
    return r;
}

JsonParseResult ParseObject(std::string_view text, size_t maxBytes, int maxDepth) {
    JsonParseResult r = Parse(text, maxBytes, maxDepth);
    if (r.value && !r.value->is_object()) {
        // "[1]" reports "an array", "3" reports "a number".
        r.error = std::string("not a JSON object but ") + (r.value->is_array() ? "an array" : "a ") +
                  (r.value->is_array() ? "" : r.value->type_name());
        r.value.reset();
    }
    return r;
}

std::optional<std::vector<std::pair<std::string, std::string>>> TextFields(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // All or nothing: {"a":"1","b":2} gives no list, while {} gives an empty one.
        if (!it.value().is_string()) return std::nullopt;
        out.emplace_back(it.key(), it.value().get<std::string>());
    }
    return out;
}

std::string WriteTextObject(const std::vector<std::pair<std::string, std::string>>& fields) {
    // The ordered type writes keys in the order given; a repeated key keeps its first place and
    // takes the last value.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : fields) object[key] = value;
    // Invalid UTF-8 is replaced rather than thrown on.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<long long> ParseWholeNumber(std::string_view text) {
    // 19 characters hold the largest long long, 9223372036854775807; 19 nines pass here but
    // overflow in from_chars.
    if (text.empty() || text.size() > 19) return std::nullopt;
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "12a" stops before the end and is refused, as are " 5" and "+5"; "-5" is accepted.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace quill::Json
