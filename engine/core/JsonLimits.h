// Limits for JSON that comes from outside: a nesting check run on the text before it is parsed, and a short,
// bounded rendering of a value for error messages. Expects nothing but nlohmann::json values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quill {

// How deep the content files (scenes, templates, clips, sprite sheets, layers) may nest arrays and objects.
inline constexpr int kContentJsonDepth = 512;
// How large one such file may be (far beyond any real one; refused before parsing).
inline constexpr size_t kContentJsonBytes = size_t{64} << 20;

// True when no array or object in `text` is nested deeper than `maxDepth` (brackets inside strings skipped).
// One pass, no recursion: run it before parsing, so that nothing downstream walks an absurdly deep value.
bool JsonDepthWithin(std::string_view text, int maxDepth);

// The first `maxChars` characters of `value` as compact JSON, "..." marking a cut. Never renders more than it
// shows, so a huge or deeply nested value costs no more than a small one.
std::string JsonPrefix(const nlohmann::json& value, size_t maxChars = 60);

}  // namespace quill
