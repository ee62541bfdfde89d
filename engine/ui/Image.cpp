#include "engine/ui/Image.h"

#include "engine/content/TypeRegistry.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<Image>("Image", [](auto& t) { t.Field("color", &Image::color); });
}  // namespace
}  // namespace quill
