/*
 * Registers the sprite component and its content fields; the inherited material is listed here
 * because the base Renderer is registered without any fields of its own.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/content/TypeRegistry.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<SpriteRenderer>("SpriteRenderer", [](auto& t) {
    t.Field("material", &SpriteRenderer::material);
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
    t.Field("sortingOrder", &SpriteRenderer::sortingOrder);
});
}  // namespace
}  // namespace quill
