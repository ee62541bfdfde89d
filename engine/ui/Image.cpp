/*
 * Chooses the sprite an image shows: one set from code wins over the designer's reference, which
 * is resolved on demand and remembered together with its key.
 */
#include "engine/ui/Image.h"

#include "engine/animation/AnimatableProperty.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/SpriteSheet.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<Image>("Image", [](auto& t) {
    t.Field("color", &Image::color);
    t.Field("sprite", &Image::sprite);
    t.Field("raycastTarget", &Image::raycastTarget);
});
// Clips fade and tint images.
const bool kAnimatable = AnimatableProperty::RegisterColor<Image>("Image", "color", &Image::color);
}  // namespace

std::optional<Sprite> Image::GetSprite() const {
    if (m_fromCode) return m_fromCode;
    if (sprite.Empty()) return std::nullopt;
    std::string key = sprite.ToString();
    // The public field can change at any time, so the key is compared on each call. A failed
    // lookup is remembered too and not repeated until the key changes.
    if (key != m_resolvedFor) {
        m_resolvedFor = key;
        m_resolved = SpriteSheet::Resolve(sprite);
    }
    return m_resolved;
}

void Image::SetSprite(const Sprite& value) { m_fromCode = value; }

bool Image::SetSprite(const SpriteRef& ref) {
    m_fromCode.reset();
    sprite = ref;
    // Storing the key here spares GetSprite() a second lookup.
    m_resolvedFor = ref.ToString();
    m_resolved = SpriteSheet::Resolve(ref);
    return ref.Empty() || m_resolved.has_value();
}

void Image::ClearSprite() {
    m_fromCode.reset();
    sprite = SpriteRef();
}

}  // namespace quill
