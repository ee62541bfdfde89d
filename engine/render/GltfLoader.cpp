/*
 * Turns a glTF file, text or binary, into one whole mesh plus a mesh per distinct node name the
 * scene reaches, all in engine space. LoadFile reads the bytes and Parse lets tinygltf take the
 * file apart, with callbacks that limit where its buffers come from. A Builder then places the
 * nodes, decodes each primitive once through ReadPrimitive, appends it transformed to the output
 * meshes, and finally merges submeshes by material. Place must finish before Append runs, because
 * Append relies on its matrices and on its rejection of cycles. A failed step writes the error
 * text and ends the load without a model.
 */
#include "engine/render/GltfLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/content/AssetRef.h"

// tinygltf's implementation lives in this one unit, without its image decoder and its file access: pictures are
// the content's own PNGs (read by the engine), and external buffers come only through ReadBuffer below.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace quill {
namespace {

// File access for tinygltf: external buffers of a .gltf, read only from the model's own folder.
struct FileAccess {
    std::filesystem::path folder;
};

// Strips the folder and the slash from a path, and returns an empty string, the callers' sign for
// refusal, when the path lies elsewhere or the rest fails AssetRef::IsSafeName. With the folder
// "models", "models/crate.bin" leaves "crate.bin" to be checked, while "other/crate.bin" is
// refused by the prefix test.
std::string FolderRelative(const std::string& path, const FileAccess& access) {
    const std::string prefix = access.folder.string() + "/";
    if (path.rfind(prefix, 0) != 0) return {};
    std::string rest = path.substr(prefix.size());
    return AssetRef::IsSafeName(rest) ? rest : std::string();
}

bool BufferExists(const std::string& path, void* user) {
    const auto& access = *static_cast<const FileAccess*>(user);
    const std::string name = FolderRelative(path, access);
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(access.folder / name, ec);
}

std::string SamePath(const std::string& path, void*) { return path; }

bool ReadBuffer(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto& access = *static_cast<const FileAccess*>(user);
    const std::string name = FolderRelative(path, access);
    if (name.empty()) {
        if (err) *err += "the buffer \"" + path + "\" is not a file in the model's folder\n";
        return false;
    }
    // The size is asked before any byte is read, so an oversized buffer is turned down without
    // being loaded.
    std::error_code ec;
    const auto size = std::filesystem::file_size(access.folder / name, ec);
    if (ec || size > GltfLoader::kMaxFileBytes) {
        if (err) *err += "the buffer \"" + name + "\" can't be read\n";
        return false;
    }
    std::ifstream in(access.folder / name, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Pictures are not decoded here: a material names its texture, and the renderer reads it from the content.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// One accessor's elements as floats (integers as they are, or scaled to 0..1 when normalised), checked against
// its buffer; `what` names it in errors.
bool ReadAccessor(const tinygltf::Model& model, int index, const std::vector<int>& types, bool finite,
                  const std::string& what, std::vector<float>& out, int& components, std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
        error = what + " names accessor " + std::to_string(index) + ", which does not exist";
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) {
        error = what + ": sparse accessors are not supported";
        return false;
    }
    if (std::find(types.begin(), types.end(), a.type) == types.end()) {
        error = what + ": accessor " + std::to_string(index) + " has the wrong element type";
        return false;
    }
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) {
        error = what + ": accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) {
        error = what + ": buffer view " + std::to_string(a.bufferView) + " names no buffer";
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
    components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int componentBytes = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (components <= 0 || componentBytes <= 0) {
        error = what + ": accessor " + std::to_string(index) + " has an unknown component type";
        return false;
    }
    const uint64_t element = static_cast<uint64_t>(components) * static_cast<uint64_t>(componentBytes);
    // A byteStride of 0 means tightly packed elements: a float VEC3 then advances by 3 * 4 = 12
    // bytes.
    const uint64_t stride = view.byteStride ? view.byteStride : element;
    const uint64_t count = a.count;
    const uint64_t start = static_cast<uint64_t>(view.byteOffset) + a.byteOffset;
    const uint64_t viewEnd = static_cast<uint64_t>(view.byteOffset) + view.byteLength;
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 16 take 16 * 2 + 12 = 44 bytes, not 48. An empty accessor skips that sum, since count
    // - 1 would wrap around. The cap on the count also bounds the resize below.
    if (count > GltfLoader::kMaxVertices * 3 || stride < element || viewEnd > data.size() ||
        (count > 0 && start + stride * (count - 1) + element > viewEnd)) {
        error = what + ": accessor " + std::to_string(index) + " reads past the end of its buffer";
        return false;
    }
    out.resize(count * static_cast<uint64_t>(components));
    const bool normalise = a.normalized;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* p = data.data() + start + stride * i;
        for (int c = 0; c < components; ++c, p += componentBytes) {
            float v = 0.0f;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = normalise ? *p / 255.0f : *p; break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const auto s = static_cast<int8_t>(*p);
                    // Signed types have one more step below zero than above: -128 / 127 is about
                    // -1.008, so the clamp brings it back to -1.
                    v = normalise ? std::max(s / 127.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    v = normalise ? u / 65535.0f : u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, p, 2);
                    v = normalise ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u;
                    std::memcpy(&u, p, 4);
                    v = static_cast<float>(u);
                    break;
                }
                default:
                    error = what + ": accessor " + std::to_string(index) + " has an unsupported component type";
                    return false;
            }
            // A single NaN or infinity would spread into transformed positions and normals, so
            // vertex attributes ask for this test; ReadIndices doesn't, as its values come from
            // integers.
            if (finite && !std::isfinite(v)) {
                error = what + ": accessor " + std::to_string(index) + " holds a value that is not a finite number";
                return false;
            }
            out[i * static_cast<uint64_t>(components) + static_cast<uint64_t>(c)] = v;
        }
    }
    return true;
}

// Indices as whole numbers (floats lose the large ones).
bool ReadIndices(const tinygltf::Model& model, int index, const std::string& what, std::vector<uint32_t>& out,
                 std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
        error = what + " names accessor " + std::to_string(index) + ", which does not exist";
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    if (a.type != TINYGLTF_TYPE_SCALAR || (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                           a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                           a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
        error = what + ": indices must be unsigned integers";
        return false;
    }
    // A float holds every whole number up to 16777216 exactly, so 8 and 16-bit indices, at most
    // 65535, can take the route through ReadAccessor and share its checks.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        std::vector<float> values;
        int components = 0;
        if (!ReadAccessor(model, index, {TINYGLTF_TYPE_SCALAR}, false, what, values, components, error)) return false;
        out.assign(values.begin(), values.end());
        return true;
    }
    // 32-bit indices are copied whole (a float would round the large ones), after the same bounds check.
    const tinygltf::BufferView* view =
        a.bufferView >= 0 && static_cast<size_t>(a.bufferView) < model.bufferViews.size()
            ? &model.bufferViews[static_cast<size_t>(a.bufferView)]
            : nullptr;
    if (!view || view->buffer < 0 || static_cast<size_t>(view->buffer) >= model.buffers.size() || a.sparse.isSparse) {
        error = what + ": accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view->buffer)].data;
    const uint64_t stride = view->byteStride ? view->byteStride : 4;
    const uint64_t start = static_cast<uint64_t>(view->byteOffset) + a.byteOffset;
    const uint64_t viewEnd = static_cast<uint64_t>(view->byteOffset) + view->byteLength;
    if (a.count > GltfLoader::kMaxVertices * 3 || stride < 4 || viewEnd > data.size() ||
        (a.count > 0 && start + stride * (a.count - 1) + 4 > viewEnd)) {
        error = what + ": accessor " + std::to_string(index) + " reads past the end of its buffer";
        return false;
    }
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], data.data() + start + stride * i, 4);
    return true;
}

// One primitive decoded in its mesh's own (file) space.
struct Primitive {
    // One entry per vertex. The normals, uvs and colours are either empty or exactly as long as
    // this, which Append relies on when it fills in defaults.
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty: computed after placing
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    // A plain list, three entries per triangle, whatever the file's mode was. Entries count from
    // this primitive's first vertex and are below positions.size(); it is empty for points and
    // lines.
    std::vector<uint32_t> triangles;
    MeshMaterial material;
};

// Fills in the base colour and the texture name. A primitive without a material, or a material
// without a texture, is valid and keeps MeshMaterial's defaults for what it lacks; a reference to
// something that doesn't exist is an error.
bool ReadMaterial(const tinygltf::Model& model, int index, MeshMaterial& out, std::string& error) {
    if (index < 0) return true;
    if (static_cast<size_t>(index) >= model.materials.size()) {
        error = "a primitive names material " + std::to_string(index) + ", which does not exist";
        return false;
    }
    const tinygltf::Material& m = model.materials[static_cast<size_t>(index)];
    const std::vector<double>& f = m.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) {
        out.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                         static_cast<float>(f[3])};
        for (double v : f)
            if (!std::isfinite(v)) {
                error = "material " + std::to_string(index) + " has a base colour that is not finite";
                return false;
            }
    }
    const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
    if (texture < 0) return true;
    const std::string where = "material " + std::to_string(index) + (m.name.empty() ? "" : " (\"" + m.name + "\")");
    if (static_cast<size_t>(texture) >= model.textures.size()) {
        error = where + " names texture " + std::to_string(texture) + ", which does not exist";
        return false;
    }
    const int source = model.textures[static_cast<size_t>(texture)].source;
    if (source < 0 || static_cast<size_t>(source) >= model.images.size()) {
        error = where + ": its texture names no image";
        return false;
    }
    const tinygltf::Image& image = model.images[static_cast<size_t>(source)];
    out.texture = GltfLoader::TextureName(image.uri, image.name);
    if (out.texture.empty()) {
        error = where + ": image " + std::to_string(source) +
                " names no texture (an uri \"textures/<name>.png\" or a plain image name)";
        return false;
    }
    return true;
}

// Decodes the attributes, then the indices, then the material. POSITION is required and goes first
// because its count is the measure for the rest; `values` and `n` are reused, so each attribute is
// copied out before the next is read.
bool ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& p, const std::string& what, Primitive& out,
                   std::string& error) {
    auto attribute = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    std::vector<float> values;
    int n = 0;
    const int position = attribute("POSITION");
    if (position < 0) {
        error = what + " has no POSITION";
        return false;
    }
    if (!ReadAccessor(model, position, {TINYGLTF_TYPE_VEC3}, true, what + " POSITION", values, n, error)) return false;
    for (size_t i = 0; i + 2 < values.size(); i += 3) out.positions.push_back({values[i], values[i + 1], values[i + 2]});
    const size_t count = out.positions.size();
    // Compares elements, not floats: 12 values are 4 vertices as VEC3 but 3 as VEC4. It reads what
    // the latest ReadAccessor left in `values` and `n`, so it must follow that call; the max keeps
    // the division from meeting a zero.
    auto sameCount = [&](const char* name) {
        if (values.size() / static_cast<size_t>(std::max(n, 1)) == count) return true;
        error = what + " " + name + " has another count than POSITION";
        return false;
    };
    if (int normal = attribute("NORMAL"); normal >= 0) {
        if (!ReadAccessor(model, normal, {TINYGLTF_TYPE_VEC3}, true, what + " NORMAL", values, n, error) ||
            !sameCount("NORMAL"))
            return false;
        for (size_t i = 0; i + 2 < values.size(); i += 3) out.normals.push_back({values[i], values[i + 1], values[i + 2]});
    }
    if (int uv = attribute("TEXCOORD_0"); uv >= 0) {
        if (!ReadAccessor(model, uv, {TINYGLTF_TYPE_VEC2}, true, what + " TEXCOORD_0", values, n, error) ||
            !sameCount("TEXCOORD_0"))
            return false;
        // The file's v runs down the picture; the engine's pictures run bottom-up.
        for (size_t i = 0; i + 1 < values.size(); i += 2) out.uvs.push_back({values[i], 1.0f - values[i + 1]});
    }
    if (int color = attribute("COLOR_0"); color >= 0) {
        if (!ReadAccessor(model, color, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, true, what + " COLOR_0", values, n,
                          error) ||
            !sameCount("COLOR_0"))
            return false;
        for (size_t i = 0; i + static_cast<size_t>(n) - 1 < values.size(); i += static_cast<size_t>(n))
            out.colors.push_back({values[i], values[i + 1], values[i + 2], n == 4 ? values[i + 3] : 1.0f});
    }
    std::vector<uint32_t> indices;
    if (p.indices >= 0) {
        if (!ReadIndices(model, p.indices, what + " indices", indices, error)) return false;
    } else {
        indices.resize(count);
        for (size_t i = 0; i < count; ++i) indices[i] = static_cast<uint32_t>(i);
    }
    // This is the one range check on indices: Append and SmoothNormals use them to address
    // vertices without testing again.
    for (uint32_t i : indices)
        if (i >= count) {
            error = what + ": index " + std::to_string(i) + " is past its " + std::to_string(count) + " vertices";
            return false;
        }
    // A negative mode stands for one not given, for which glTF prescribes triangles.
    const int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        // Whole triangles only: the integer division drops leftovers, so 8 indices give 8 / 3 * 3
        // = 6.
        out.triangles.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(indices.size() / 3 * 3));
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        for (size_t i = 2; i < indices.size(); ++i) {
            // Each strip triangle reuses the previous two corners, which reverses the turning
            // direction every second time; swapping the first two corners restores it. Indices 0 1
            // 2 3 give (0, 1, 2) and (2, 1, 3).
            if (i % 2 == 0) out.triangles.insert(out.triangles.end(), {indices[i - 2], indices[i - 1], indices[i]});
            else out.triangles.insert(out.triangles.end(), {indices[i - 1], indices[i - 2], indices[i]});
        }
    } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        for (size_t i = 2; i < indices.size(); ++i)
            out.triangles.insert(out.triangles.end(), {indices[0], indices[i - 1], indices[i]});
    }
    // Points and lines have no surface to draw: the primitive adds nothing.
    return ReadMaterial(model, p.material, out.material, error);
}

// The node's transform relative to its parent. A full matrix takes precedence; otherwise
// translation, rotation and scale are multiplied in that order, so a point is scaled first, then
// turned, then moved. Parts that are absent count as identity.
Mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Mat4 m(1.0f);
        // Both sides run column by column, so there is no transpose: entries 12 to 14 of the file
        // land in m[3], the translation.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(node.matrix[static_cast<size_t>(c * 4 + r)]);
        return m;
    }
    Mat4 m(1.0f);
    if (node.translation.size() == 3)
        m = glm::translate(m, Vec3(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                   static_cast<float>(node.translation[2])));
    if (node.rotation.size() == 4) {
        // glTF stores x, y, z, w while this constructor takes w first. Normalising matters because
        // a quaternion that isn't of unit length would distort the rotation matrix.
        const Quat q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                     static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
        m = m * glm::mat4_cast(glm::normalize(q));
    }
    if (node.scale.size() == 3)
        m = glm::scale(m, Vec3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                               static_cast<float>(node.scale[2])));
    return m;
}

bool FiniteMatrix(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// Holds the state of one conversion. It keeps references to the model and the error string, so
// both must outlive it, and a false return from its methods means the error has been written.
class Builder {
public:
    Builder(const tinygltf::Model& model, std::string& error) : m_model(model), m_error(error) {}

    bool Build(GltfModel& out) {
        std::vector<int> roots;
        const int scene = m_model.defaultScene >= 0 ? m_model.defaultScene : 0;
        if (static_cast<size_t>(scene) < m_model.scenes.size()) {
            roots = m_model.scenes[static_cast<size_t>(scene)].nodes;
        } else {
            // No scene: every node that no other node holds.
            std::vector<bool> held(m_model.nodes.size(), false);
            for (const tinygltf::Node& n : m_model.nodes)
                for (int c : n.children)
                    if (c >= 0 && static_cast<size_t>(c) < held.size()) held[static_cast<size_t>(c)] = true;
            // Nodes that form a closed ring are all held by another, so a file of only such nodes
            // has no roots and ends at the no-triangles error below.
            for (size_t i = 0; i < held.size(); ++i)
                if (!held[i]) roots.push_back(static_cast<int>(i));
        }
        // Sized once and not resized afterwards: Place passes m_world[i] down by reference as the
        // parent of the next level.
        m_world.assign(m_model.nodes.size(), Mat4(1.0f));
        m_placed.assign(m_model.nodes.size(), false);
        // Engine space = the file's space mirrored in x.
        const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
        // The mirror enters as the roots' parent, so every world matrix below carries it: a file
        // point (2, 3, 4) ends at (-2, 3, 4) if its nodes don't move it.
        for (int root : roots)
            if (!Place(root, mirror, 0)) return false;
        for (int root : roots)
            if (!Append(root, out.whole)) return false;
        // Each named node becomes a mesh of its own with its whole subtree, placed as it is in the
        // whole model rather than around its own origin. Nodes the scene doesn't reach have no
        // valid matrix and are skipped, and of several nodes with one name the lowest index wins.
        for (size_t i = 0; i < m_model.nodes.size(); ++i) {
            const std::string& name = m_model.nodes[i].name;
            if (name.empty() || !m_placed[i] || out.nodes.count(name)) continue;
            Mesh part;
            if (!Append(static_cast<int>(i), part)) return false;
            out.nodes.emplace(name, std::move(part));
        }
        // Only the whole model has to hold triangles; a named node without any still gets its
        // empty mesh.
        if (out.whole.indices.empty()) {
            m_error = "the model has no triangles";
            return false;
        }
        Finish(out.whole);
        for (auto& [_, part] : out.nodes) Finish(part);
        return true;
    }

private:
    // Walks down from a root and stores each node's world matrix, the parent's times its own. It
    // also proves the hierarchy is a tree of at most 65 levels, depth 0 to 64, which lets Append
    // recurse over it and use child indices with no checks of its own.
    bool Place(int index, const Mat4& parent, int depth) {
        if (index < 0 || static_cast<size_t>(index) >= m_model.nodes.size()) {
            m_error = "the scene names node " + std::to_string(index) + ", which does not exist";
            return false;
        }
        const size_t i = static_cast<size_t>(index);
        if (m_placed[i] || depth > 64) {
            m_error = "node " + std::to_string(index) + " is reached twice (the hierarchy has a cycle or a shared node)";
            return false;
        }
        // Marked before the children are visited: with node 0 holding 1 and 1 holding 0, the
        // second arrival at 0 finds the mark and stops.
        m_placed[i] = true;
        m_world[i] = parent * NodeMatrix(m_model.nodes[i]);
        if (!FiniteMatrix(m_world[i])) {
            m_error = "node " + std::to_string(index) + " has a transform that is not finite";
            return false;
        }
        for (int child : m_model.nodes[i].children)
            if (!Place(child, m_world[i], depth + 1)) return false;
        return true;
    }

    // Returns the primitive from the cache, decoding it on first use, or nullptr with the error
    // set. A mesh shared by several nodes, or appended to both the whole and a named part, is thus
    // decoded once. The caller must have checked the mesh index.
    const Primitive* Decoded(int mesh, size_t primitive) {
        // Mesh in the high 32 bits, primitive in the low: mesh 2, primitive 1 gives 0x200000001,
        // so different pairs don't collide.
        const uint64_t key = (static_cast<uint64_t>(mesh) << 32) | primitive;
        if (auto it = m_decoded.find(key); it != m_decoded.end()) return &it->second;
        Primitive p;
        const std::string what = "mesh " + std::to_string(mesh) + " primitive " + std::to_string(primitive);
        if (!ReadPrimitive(m_model, m_model.meshes[static_cast<size_t>(mesh)].primitives[primitive], what, p, m_error))
            return nullptr;
        // The pointer stays valid while more primitives are decoded, since an unordered_map
        // doesn't move its elements when it grows.
        return &m_decoded.emplace(key, std::move(p)).first->second;
    }

    // Adds the node's primitives and its children's, placed, to `out`.
    bool Append(int index, Mesh& out) {
        const tinygltf::Node& node = m_model.nodes[static_cast<size_t>(index)];
        const Mat4& world = m_world[static_cast<size_t>(index)];
        if (node.mesh >= 0) {
            if (static_cast<size_t>(node.mesh) >= m_model.meshes.size()) {
                m_error = "node " + std::to_string(index) + " names mesh " + std::to_string(node.mesh) +
                          ", which does not exist";
                return false;
            }
            // Normals need the inverse transpose to stay perpendicular under uneven scale:
            // stretched by 2 in x, the surface with normal (1, 1, 0) gets the direction (0.5, 1,
            // 0), not (2, 1, 0).
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
            // The mirror into the engine's space turns every triangle inside out (its placement's determinant is
            // then negative) unless a node mirrors it back: such triangles keep the file's order.
            const bool keepOrder = glm::determinant(glm::mat3(world)) > 0.0f;
            const auto& primitives = m_model.meshes[static_cast<size_t>(node.mesh)].primitives;
            for (size_t k = 0; k < primitives.size(); ++k) {
                const Primitive* p = Decoded(node.mesh, k);
                if (!p) return false;
                if (p->triangles.empty()) continue;
                if (out.positions.size() + p->positions.size() > GltfLoader::kMaxVertices) {
                    m_error = "the model has more than " + std::to_string(GltfLoader::kMaxVertices) + " vertices";
                    return false;
                }
                // Primitive indices start at 0, so they are shifted by the vertices already there:
                // with 100 in the mesh, index 5 becomes 105.
                const auto base = static_cast<uint32_t>(out.positions.size());
                for (const Vec3& v : p->positions) out.positions.push_back(Vec3(world * Vec4(v, 1.0f)));
                // Every vertex gets a normal, a uv and a colour even when the file gives none, so
                // the four arrays keep one length and one index addresses them all.
                for (size_t v = 0; v < p->positions.size(); ++v) {
                    Vec3 n = v < p->normals.size() ? normalMatrix * p->normals[v] : Vec3(0.0f);
                    out.normals.push_back(glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0.0f));
                    out.uvs.push_back(v < p->uvs.size() ? p->uvs[v] : Vec2(0.0f));
                    out.colors.push_back(v < p->colors.size() ? p->colors[v] : Color::White);
                }
                const auto first = static_cast<uint32_t>(out.indices.size());
                for (size_t t = 0; t + 2 < p->triangles.size(); t += 3) {
                    const uint32_t a = base + p->triangles[t], b = base + p->triangles[t + 1],
                                   c = base + p->triangles[t + 2];
                    if (keepOrder) out.indices.insert(out.indices.end(), {a, b, c});
                    else out.indices.insert(out.indices.end(), {a, c, b});
                }
                // Needs the triangles in their final order, because the corner order decides which
                // way the computed normals point.
                if (p->normals.empty()) SmoothNormals(out, first, base);
                out.submeshes.push_back({first, static_cast<uint32_t>(out.indices.size()) - first, p->material});
            }
        }
        for (int child : node.children)
            if (!Append(child, out)) return false;
        return true;
    }

    // Normals for a primitive that gives none: each vertex the average of its triangles' outward sides.
    static void SmoothNormals(Mesh& m, uint32_t firstIndex, uint32_t firstVertex) {
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large triangles weigh more in the average. The sums start from the zero normals Append
        // put in.
        for (size_t t = firstIndex; t + 2 < m.indices.size(); t += 3) {
            const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
            for (uint32_t v : {a, b, c}) m.normals[v] += n;
        }
        // Running to the end of the array works because this primitive is the last one added. A
        // vertex with no usable sum, such as one used by no triangle, gets an upward normal.
        for (size_t v = firstVertex; v < m.normals.size(); ++v)
            m.normals[v] = glm::length(m.normals[v]) > 1e-12f ? glm::normalize(m.normals[v]) : Vec3(0, 1, 0);
    }

    // One submesh per material, in the order each material first appears (fewer draws, same picture).
    static void Finish(Mesh& m) {
        std::vector<SubMesh> merged;
        std::vector<uint32_t> indices;
        indices.reserve(m.indices.size());
        std::vector<bool> done(m.submeshes.size(), false);
        // Each material's first submesh starts a merged range and gathers the later ones that
        // match: materials A, B, A with 3, 6 and 3 indices become A at 0 with 6 and B at 6 with 6.
        for (size_t i = 0; i < m.submeshes.size(); ++i) {
            if (done[i]) continue;
            SubMesh out{static_cast<uint32_t>(indices.size()), 0, m.submeshes[i].material};
            for (size_t j = i; j < m.submeshes.size(); ++j) {
                if (done[j] || !(m.submeshes[j].material == out.material)) continue;
                done[j] = true;
                const SubMesh& s = m.submeshes[j];
                indices.insert(indices.end(), m.indices.begin() + s.firstIndex,
                               m.indices.begin() + s.firstIndex + s.indexCount);
            }
            out.indexCount = static_cast<uint32_t>(indices.size()) - out.firstIndex;
            if (out.indexCount) merged.push_back(std::move(out));
        }
        m.indices = std::move(indices);
        m.submeshes = std::move(merged);
    }

    const tinygltf::Model& m_model;
    std::string& m_error;
    std::vector<Mat4> m_world;
    // Does two jobs: stops Place from visiting a node twice, and tells Build which nodes the scene
    // reaches.
    std::vector<bool> m_placed;
    std::unordered_map<uint64_t, Primitive> m_decoded;
};

}  // namespace

// Finds the content name of a picture. The uri is tried first, without its folder and extension:
// "textures/brick.png" gives "brick" to be checked. A data uri, another extension or a name
// IsSafeName refuses falls back to the image's own name, and an empty result means neither would
// do.
std::string GltfLoader::TextureName(const std::string& uri, const std::string& imageName) {
    std::string name = uri;
    if (name.rfind("textures/", 0) == 0) name = name.substr(9);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 && name.rfind("data:", 0) != 0) {
        name.resize(name.size() - 4);
        if (AssetRef::IsSafeName(name)) return name;
    }
    return AssetRef::IsSafeName(imageName) ? imageName : std::string();
}

std::optional<GltfModel> GltfLoader::Parse(const std::vector<uint8_t>& bytes, bool binary,
                                           const std::filesystem::path& folder, std::string& error) {
    if (bytes.size() > kMaxFileBytes) {
        error = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return std::nullopt;
    }
    // A binary glTF opens with a 12-byte header whose first four bytes are the magic; the length
    // is tested first so memcmp doesn't read past a shorter file.
    if (binary && (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0)) {
        error = bytes.size() < 12 ? "the file is too short for a binary glTF" : "the file is not a binary glTF (wrong magic)";
        return std::nullopt;
    }
    tinygltf::TinyGLTF loader;
    FileAccess access{folder};
    // The loader is given a pointer to `access`, so that has to live until loading is over.
    loader.SetFsCallbacks({&BufferExists, &SamePath, &ReadBuffer, &NoWrite, &access});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        if (binary) {
            ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                             folder.string());
        } else {
            const std::string text(bytes.begin(), bytes.end());
            ok = loader.LoadASCIIFromString(&model, &err, &warn, text.c_str(), static_cast<unsigned int>(text.size()),
                                            folder.string());
        }
    } catch (const std::exception& e) {
        ok = false;
        err = e.what();
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        error = err.empty() ? "the file can't be read as glTF 2.0" : err;
        return std::nullopt;
    }
    GltfModel out;
    Builder builder(model, error);
    if (!builder.Build(out)) return std::nullopt;
    return out;
}

// Reads the file and leaves the rest to Parse, adding the path to every error, which Parse itself
// can't know.
std::optional<GltfModel> GltfLoader::LoadFile(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        error = path.string() + ": the file does not exist";
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        error = path.string() + ": the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the exact extension .gltf is read as text; every other file has to carry the binary
    // magic.
    const bool binary = path.extension() != ".gltf";
    std::optional<GltfModel> model = Parse(bytes, binary, path.parent_path(), error);
    if (!model) error = path.string() + ": " + error;
    return model;
}

}  // namespace quill
