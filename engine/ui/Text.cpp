#include "engine/ui/Text.h"

#include "engine/content/TypeRegistry.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<Text>("Text", [](auto& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
});
}  // namespace
}  // namespace quill
