// What a renderer draws its surface with: a main colour and a main texture by name with its offset and scale.
// Renderers hold materials shared (copies of an object share them) until MaterialInstance() makes their own.
#pragma once

#include <memory>
#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/core/Math.h"

namespace quill {

struct Material {
    Color color = Color::White;
    // A texture of the content by name; empty draws the colour alone.
    std::string mainTexture;
    Vec2 textureOffset{0.0f};
    Vec2 textureScale{1.0f};

    bool operator==(const Material&) const = default;
};

using MaterialPtr = std::shared_ptr<Material>;

// A renderer's material field: written in content as a Material record ({"color": ..., "mainTexture": ...});
// copying an object shares the material, as copies of one asset do.
template <>
struct FieldCodec<MaterialPtr> {
    static std::string Describe() { return "a material {\"color\", \"mainTexture\", \"textureOffset\", \"textureScale\"}"; }
    static bool Read(const nlohmann::json& v, MaterialPtr& out, ContentReader& r);
    static nlohmann::json Write(const MaterialPtr& v);
};

}  // namespace quill
