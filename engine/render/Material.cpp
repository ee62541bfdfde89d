/*
 * Registers the material's content fields and reads and writes a shared material as a plain
 * record. Each successful read makes a new Material, so sharing between renderers does not survive
 * a write and a read.
 */
#include "engine/render/Material.h"

namespace quill {
namespace {
const bool kRecord = RegisterRecord<Material>("Material", [](auto& r) {
    r.Field("color", &Material::color);
    r.Field("mainTexture", &Material::mainTexture);
    r.Field("textureOffset", &Material::textureOffset);
    r.Field("textureScale", &Material::textureScale);
});
}  // namespace

bool FieldCodec<MaterialPtr>::Read(const nlohmann::json& v, MaterialPtr& out, ContentReader& r) {
    if (v.is_null()) {
        out = std::make_shared<Material>();
        return true;
    }
    // Read into a local first, so a failure leaves `out` as it was.
    Material m;
    if (!FieldCodec<Material>::Read(v, m, r)) return false;
    out = std::make_shared<Material>(std::move(m));
    return true;
}

nlohmann::json FieldCodec<MaterialPtr>::Write(const MaterialPtr& v) {
    // A null pointer is written as null, which Read turns into a default material.
    return v ? FieldCodec<Material>::Write(*v) : nlohmann::json(nullptr);
}

}  // namespace quill
