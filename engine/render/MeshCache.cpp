/*
 * Turns a mesh name into a shared mesh, reading its model file on first use and remembering the
 * outcome. Find and FindIn both take the store's mutex and go through Lookup, which splits the
 * name and asks Load for the file. Find works on the open content folder and logs failures, while
 * FindIn leaves reporting to its caller. The lock is held while a file is read, so other lookups
 * wait for it.
 */
#include "engine/render/MeshCache.h"

#include <map>
#include <mutex>
#include <set>

#include "engine/content/AssetRef.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/GltfLoader.h"

namespace quill {
namespace {

struct File {
    std::shared_ptr<const Mesh> whole;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> nodes;
    std::string error;  // set when the file can't be used
};

struct Store {
    std::mutex mutex;
    std::map<std::string, File, std::less<>> files;  // by "<content folder>|<file name>"
    std::set<std::string, std::less<>> reported;     // names whose failure was logged
};

Store& TheStore() {
    static Store store;
    return store;
}

// The caller must hold the store's mutex. Failures are stored as well, so a bad file is not read
// again until Clear; the returned reference survives later inserts because map entries do not
// move.
const File& Load(Store& s, const std::filesystem::path& folder, std::string_view fileName) {
    const std::string key = folder.string() + "|" + std::string(fileName);
    if (auto it = s.files.find(key); it != s.files.end()) return it->second;
    File file;
    const std::filesystem::path meshes = folder / "meshes";
    std::filesystem::path path = meshes / (std::string(fileName) + ".glb");
    std::error_code ec;
    // A .glb wins over a .gltf of the same name; when neither exists, the .glb path stays and is
    // the one the error names.
    if (!std::filesystem::exists(path, ec) && std::filesystem::exists(meshes / (std::string(fileName) + ".gltf"), ec))
        path = meshes / (std::string(fileName) + ".gltf");
    std::string error;
    if (std::optional<GltfModel> model = GltfLoader::LoadFile(path, error)) {
        file.whole = std::make_shared<const Mesh>(std::move(model->whole));
        for (auto& [name, part] : model->nodes) file.nodes.emplace(name, std::make_shared<const Mesh>(std::move(part)));
    } else {
        file.error = "mesh \"" + std::string(fileName) + "\": " + error;
    }
    return s.files.emplace(key, std::move(file)).first->second;
}

std::shared_ptr<const Mesh> Lookup(Store& s, const std::filesystem::path& folder, std::string_view name,
                                   std::string& error) {
    // "Bottle#Cap" splits into file Bottle and node Cap. With no '#', hash is npos and substr
    // takes the whole name.
    const size_t hash = name.find('#');
    const std::string_view fileName = name.substr(0, hash);
    // Tested before Load joins it into a path; the node part is only used as a map key.
    if (!AssetRef::IsSafeName(fileName)) {
        error = "mesh \"" + std::string(name) + "\": not a name inside the content (no \"..\", no absolute path)";
        return nullptr;
    }
    const File& file = Load(s, folder, fileName);
    if (!file.error.empty()) {
        error = file.error;
        return nullptr;
    }
    if (hash == std::string_view::npos) return file.whole;
    const std::string_view node = name.substr(hash + 1);
    if (auto it = file.nodes.find(node); it != file.nodes.end()) return it->second;
    error = "mesh \"" + std::string(name) + "\": the model has no node named \"" + std::string(node) + "\"";
    return nullptr;
}

}  // namespace

std::shared_ptr<const Mesh> MeshCache::Find(std::string_view name, std::string* error) {
    ContentLibrary* content = ContentLibrary::Current();
    // Set beforehand for the case where no library is open; otherwise Lookup overwrites it on
    // failure.
    std::string why = "mesh \"" + std::string(name) + "\": no content folder is open";
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::shared_ptr<const Mesh> mesh = content ? Lookup(s, content->Folder(), name, why) : nullptr;
    if (mesh) return mesh;
    if (error) *error = why;
    if (s.reported.insert(std::string(name)).second) Log::Error(why);
    return nullptr;
}

std::shared_ptr<const Mesh> MeshCache::FindIn(const std::filesystem::path& contentFolder, std::string_view name,
                                              std::string& error) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return Lookup(s, contentFolder, name, error);
}

std::shared_ptr<const Mesh> MeshCache::Fallback() {
    static const std::shared_ptr<const Mesh> kCube = [] {
        Mesh m = *Mesh::Primitive(PrimitiveType::Box);
        // Scales the box's half width of 0.5 to 0.125, on a copy because the primitive is shared.
        for (Vec3& p : m.positions) p *= 0.25f;
        return std::make_shared<const Mesh>(std::move(m));
    }();
    return kCube;
}

void MeshCache::Clear() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Meshes already handed out live on through their shared pointers.
    s.files.clear();
    s.reported.clear();
}

}  // namespace quill
