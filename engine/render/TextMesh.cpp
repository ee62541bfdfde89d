/*
 * Registers the world text label, its content fields and the names of its alignments.
 */
#include "engine/render/TextMesh.h"

#include "engine/content/TypeRegistry.h"

namespace quill {
namespace {
// Initialisers in one file run from top to bottom, so the names exist before the component is
// registered.
const bool kEnum = RegisterEnum<TextMeshAlignment>(
    {{"Left", TextMeshAlignment::Left}, {"Center", TextMeshAlignment::Center}, {"Right", TextMeshAlignment::Right}});
const bool kRegistered = TypeRegistry::Register<TextMesh>("TextMesh", [](auto& t) {
    t.Field("material", &TextMesh::material);
    t.Field("text", &TextMesh::text);
    t.Field("color", &TextMesh::color);
    t.Field("characterSize", &TextMesh::characterSize);
    t.Field("fontSize", &TextMesh::fontSize);
    t.Field("alignment", &TextMesh::alignment);
});
}  // namespace
}  // namespace quill
