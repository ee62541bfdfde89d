#include "engine/core/JsonLimits.h"

namespace quill {

bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

namespace {

std::string Scalar(const nlohmann::json& value, size_t limit) {
    if (value.is_string()) {
        // Only the part that can be shown is escaped (a cut inside a UTF-8 sequence renders as a replacement).
        const std::string& s = value.get_ref<const std::string&>();
        return nlohmann::json(s.substr(0, limit)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Appends `value` to `out` until `out` reaches `limit`; each nesting level adds at least one character, so the
// recursion is no deeper than `limit`.
void Append(const nlohmann::json& value, std::string& out, size_t limit) {
    if (out.size() >= limit) return;
    if (!value.is_structured()) {
        out += Scalar(value, limit - out.size());
        return;
    }
    const bool object = value.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (out.size() >= limit) return;
        if (!first) out += ',';
        first = false;
        if (object) {
            out += Scalar(nlohmann::json(it.key()), limit - out.size());
            out += ':';
        }
        Append(it.value(), out, limit);
    }
    out += object ? '}' : ']';
}

}  // namespace

std::string JsonPrefix(const nlohmann::json& value, size_t maxChars) {
    std::string out;
    Append(value, out, maxChars + 1);
    if (out.size() > maxChars) out = out.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return out;
}

}  // namespace quill
