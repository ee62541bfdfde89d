// A reference to a content asset by kind and name, written "@template/SugarCube", "@clip/GoalSequence",
// "@sound/Step01" or "@sprite/Mission_Icons_01/Icon_Star". The loader checks that the asset exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill {

enum class AssetKind { Template, Clip, Sound, Sprite };

// "template", "clip", "sound", "sprite": the word after '@' and the asset folder's singular.
const char* AssetKindName(AssetKind kind);
// The folder of that kind under the content folder: "templates", "clips", "sounds", "sprites".
const char* AssetKindFolder(AssetKind kind);

class AssetRef {
public:
    AssetRef() = default;
    AssetRef(AssetKind kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}

    // Parses "@kind/Name"; empty when the text isn't of that form or the name isn't a safe relative name.
    static std::optional<AssetRef> Parse(std::string_view text);
    // A name is safe when it is relative, has no empty, "." or ".." segments and no backslash.
    static bool IsSafeName(std::string_view name);

    bool Empty() const { return m_name.empty(); }
    explicit operator bool() const { return !Empty(); }
    AssetKind Kind() const { return m_kind; }
    const std::string& Name() const { return m_name; }
    // For sprites: the sheet ("Mission_Icons_01") and the sprite in it ("Icon_Star"; empty for a whole sheet).
    std::string Sheet() const;
    std::string SpriteName() const;

    // "@template/SugarCube"; empty text for an empty reference.
    std::string ToString() const;

    bool operator==(const AssetRef& o) const { return m_name == o.m_name && (Empty() || m_kind == o.m_kind); }

private:
    AssetKind m_kind = AssetKind::Template;
    std::string m_name;
};

// An asset reference that only accepts one kind: a field of type TemplateRef rejects "@sound/...".
template <AssetKind K>
class AssetRefOf : public AssetRef {
public:
    static constexpr AssetKind kKind = K;
    AssetRefOf() : AssetRef(K, {}) {}
    explicit AssetRefOf(std::string name) : AssetRef(K, std::move(name)) {}
};

using TemplateRef = AssetRefOf<AssetKind::Template>;
using ClipRef = AssetRefOf<AssetKind::Clip>;
using SoundRef = AssetRefOf<AssetKind::Sound>;
using SpriteRef = AssetRefOf<AssetKind::Sprite>;

}  // namespace quill
