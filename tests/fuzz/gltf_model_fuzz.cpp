// Fuzzes the glTF model loader: each input is a .glb file's bytes. Whatever comes in, the loader answers with a
// model whose every index names one of its vertices and whose parts lie inside its index list, or with an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/GltfLoader.h"

namespace {
void CheckMesh(const quill::Mesh& m) {
    for (uint32_t i : m.indices)
        if (i >= m.positions.size()) std::abort();
    if (m.normals.size() != m.positions.size() || m.uvs.size() != m.positions.size() ||
        m.colors.size() != m.positions.size())
        std::abort();
    for (const quill::SubMesh& s : m.submeshes)
        if (size_t{s.firstIndex} + s.indexCount > m.indices.size() || s.indexCount % 3 != 0) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    // No folder: a .glb needs none, and external buffers are then refused.
    std::optional<quill::GltfModel> model = quill::GltfLoader::Parse(bytes, true, "/nonexistent-fuzz-folder", error);
    if (!model) {
        if (error.empty()) std::abort();
        return 0;
    }
    CheckMesh(model->whole);
    for (const auto& [name, part] : model->nodes) CheckMesh(part);
    return 0;
}
