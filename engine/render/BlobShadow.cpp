#include "engine/render/BlobShadow.h"

#include "engine/content/TypeRegistry.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<BlobShadow>("BlobShadow", [](auto& t) {
    t.Field("radius", &BlobShadow::radius);
    t.Field("opacity", &BlobShadow::opacity);
    t.Field("maxDistance", &BlobShadow::maxDistance);
});
}  // namespace
}  // namespace quill
