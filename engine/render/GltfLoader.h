// Reads glTF 2.0 models (binary .glb or JSON .gltf) into meshes: positions, normals, texture coordinates, vertex
// colours and one submesh per material, the node hierarchy flattened. Expects untrusted bytes; never throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace quill {

// A model in the engine's space (x right, y up, z forward, metres): the file's right-handed space mirrored in x,
// so a model whose front faces +z in the file faces +z here, and its triangles keep their outward side.
struct GltfModel {
    // Every node of the file's scene with its transform applied.
    Mesh whole;
    // Each named node with the nodes below it, placed where it sits in the whole model.
    std::map<std::string, Mesh, std::less<>> nodes;
};

class GltfLoader {
public:
    // Limits a file may not pass (a small file that instances one mesh many times would otherwise grow without end).
    static constexpr size_t kMaxVertices = 1u << 21;
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // Parses a model held in memory. `binary`: the .glb container, else .gltf JSON whose external buffers are read
    // from `folder` (names inside it only). On failure returns nothing and `error` says what is wrong (without
    // the file's name: the caller adds it).
    static std::optional<GltfModel> Parse(const std::vector<uint8_t>& bytes, bool binary,
                                          const std::filesystem::path& folder, std::string& error);
    // Reads and parses a .glb or .gltf file; `error` then starts with the file's path.
    static std::optional<GltfModel> LoadFile(const std::filesystem::path& path, std::string& error);

    // The texture name that a glTF image stands for: its uri "textures/<name>.png" (or "<name>.png"), else its
    // name; empty when neither gives a name inside the content.
    static std::string TextureName(const std::string& uri, const std::string& imageName);
};

}  // namespace quill
