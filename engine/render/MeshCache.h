// The content's meshes by name, shared by every renderer and mesh collider: each model file is read once per
// content folder. Expects plain names ("Bottle" or "Bottle#Cap"); a file that can't be used is reported once.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace quill {

class MeshCache {
public:
    // "Bottle": every node of <content>/meshes/Bottle.glb (or Bottle.gltf) as one model; "Bottle#Cap": the node
    // named Cap with the nodes below it, where it sits in the whole model. nullptr when the name, the file or the
    // node is wrong: the reason is logged once per name and, when asked, written to `error`.
    static std::shared_ptr<const Mesh> Find(std::string_view name, std::string* error = nullptr);
    // The same in a given content folder, without logging (the content check).
    static std::shared_ptr<const Mesh> FindIn(const std::filesystem::path& contentFolder, std::string_view name,
                                              std::string& error);
    // What a renderer draws when its mesh can't be had: a small cube (0.25 wide) on its origin.
    static std::shared_ptr<const Mesh> Fallback();
    // Forgets every file read (for tests that rewrite a model under the same name).
    static void Clear();
};

}  // namespace quill
