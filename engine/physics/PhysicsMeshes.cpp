/*
 * Looks up triangle meshes by name and hands out pointers to them. A name is tried against the
 * defined meshes, then the built-in shapes, then the names that already failed; only after that is
 * a JSON file in the content folder read, and last the model source hook asked. What a load yields
 * joins the defined meshes, so it happens once per name. One mutex guards these tables, and a mesh
 * handed out keeps its address even when its name is defined again.
 */
#include "engine/physics/PhysicsMeshes.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"

namespace quill {
namespace {

// Corner i takes its signs from its bits: bit 0 is x, bit 1 is y, bit 2 is z, so corner 5 (binary
// 101) is (0.5, -0.5, 0.5). The face table depends on this numbering.
PhysicsMesh MakeBox() {
    PhysicsMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    // Faces, each as two outward triangles.
    const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) m.indices.insert(m.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return m;
}

// A flat grid in x/z facing +y, `size` wide, centred on the origin.
PhysicsMesh MakeFlat(float size, bool facingMinusZ) {
    PhysicsMesh m;
    float h = size * 0.5f;
    if (facingMinusZ) {  // the quad: in x/y, facing -z
        m.vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        m.indices = {0, 3, 2, 0, 2, 1};
    } else {
        m.vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
        m.indices = {0, 3, 2, 0, 2, 1};
    }
    return m;
}

// Makes every triangle of a convex mesh face away from its centre.
void OrientOutward(PhysicsMesh& m) {
    // The centre is taken to be the origin, so the mesh must lie around it. A triangle whose
    // normal points against its own centroid gets two corners swapped; one with no area gives 0
    // and stays as it is.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
        if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f) < 0.0f) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

// Each of the rings + 1 rows has its own `segments` vertices, the poles too, where they coincide.
// With 8 rings and 12 segments that makes 108 vertices.
PhysicsMesh MakeSphere(int rings, int segments) {
    PhysicsMesh m;
    const float pi = 3.14159265358979f;
    for (int r = 0; r <= rings; ++r) {
        float phi = pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            float th = 2.0f * pi * s / segments;
            m.vertices.push_back(Vec3(0.5f * std::sin(phi) * std::cos(th), 0.5f * std::cos(phi), 0.5f * std::sin(phi) * std::sin(th)));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The modulo closes the ring: with 12 segments, column 11 joins up with column 0
            // again.
            int a = r * segments + s, b = r * segments + (s + 1) % segments;
            int c = a + segments, d = b + segments;
            // In the first row a and b both lie on the pole, and in the last row c and d do, so
            // the triangle that would have no area is left out there.
            if (r > 0) m.indices.insert(m.indices.end(), {a, b, d});
            if (r < rings - 1) m.indices.insert(m.indices.end(), {a, d, c});
        }
    OrientOutward(m);
    return m;
}

PhysicsMesh MakeCylinder(int segments) {
    PhysicsMesh m;
    const float pi = 3.14159265358979f;
    for (int y = 0; y < 2; ++y)
        for (int s = 0; s < segments; ++s) {
            float th = 2.0f * pi * s / segments;
            m.vertices.push_back(Vec3(0.5f * std::cos(th), y ? 1.0f : -1.0f, 0.5f * std::sin(th)));
        }
    for (int s = 0; s < segments; ++s) {
        int a = s, b = (s + 1) % segments, c = a + segments, d = b + segments;
        m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        // Both caps are fans from their ring's first vertex, so s runs from 1 to segments - 2: 14
        // triangles per cap for 16 segments. The two fans wind alike though they face opposite
        // ways, which OrientOutward settles.
        if (s > 0 && s < segments - 1) {
            m.indices.insert(m.indices.end(), {0, s, s + 1});
            m.indices.insert(m.indices.end(), {segments, segments + s, segments + s + 1});
        }
    }
    OrientOutward(m);
    return m;
}

// The meshes sit behind unique_ptr so that one can be moved out of its map without changing
// address. `failed` remembers names that gave nothing, which spares a new file read and log line
// on each look-up.
struct Store {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<PhysicsMesh>, std::less<>> primitives;
    std::map<std::string, std::unique_ptr<PhysicsMesh>, std::less<>> defined;
    std::map<std::string, bool, std::less<>> failed;
    Store() {
        primitives["Box"] = std::make_unique<PhysicsMesh>(MakeBox());
        primitives["Cube"] = std::make_unique<PhysicsMesh>(MakeBox());
        primitives["Plane"] = std::make_unique<PhysicsMesh>(MakeFlat(10.0f, false));
        primitives["Quad"] = std::make_unique<PhysicsMesh>(MakeFlat(1.0f, true));
        primitives["Sphere"] = std::make_unique<PhysicsMesh>(MakeSphere(8, 12));
        primitives["Cylinder"] = std::make_unique<PhysicsMesh>(MakeCylinder(16));
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

// The name becomes part of a file path. Two dots are refused anywhere, so "a..b" fails as well.
bool SafeName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

// Reads <content>/meshes/<name>.json; logs what is wrong and returns null on any problem.
std::unique_ptr<PhysicsMesh> LoadContentMesh(std::string_view name) {
    ContentLibrary* lib = ContentLibrary::Current();
    if (!lib) return nullptr;
    auto path = lib->Folder() / "meshes" / (std::string(name) + ".json");
    std::ifstream in(path);
    // No log for an absent file, since Find can still get the mesh from the model source.
    if (!in) return nullptr;
    auto fail = [&](const std::string& why) {
        Log::Error("Mesh " + path.string() + ": " + why);
        return nullptr;
    };
    std::stringstream text;
    text << in.rdbuf();
    JsonParseResult parsed = Json::ParseObject(text.str(), kContentJsonBytes, kContentJsonDepth);
    if (!parsed) return fail(parsed.error);
    nlohmann::json& j = *parsed.value;
    if (!j.contains("vertices") || !j["vertices"].is_array()) return fail("\"vertices\" must be an array of [x, y, z]");
    if (!j.contains("indices") || !j["indices"].is_array()) return fail("\"indices\" must be an array of integers");
    auto mesh = std::make_unique<PhysicsMesh>();
    for (const auto& v : j["vertices"]) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return fail("vertex " + std::to_string(mesh->vertices.size()) + " is not [x, y, z]");
        mesh->vertices.push_back(Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()));
    }
    for (const auto& i : j["indices"]) {
        // Needs the vertices read first: with 8 of them, 0 to 7 pass. The comparison is done in
        // long long, before the value is narrowed to int.
        if (!i.is_number_integer() || i.get<long long>() < 0 || i.get<long long>() >= static_cast<long long>(mesh->vertices.size()))
            return fail("index " + std::to_string(mesh->indices.size()) + " is not a vertex number");
        mesh->indices.push_back(i.get<int>());
    }
    // An empty index list passes and gives a mesh without triangles.
    if (mesh->indices.size() % 3 != 0) return fail("the index count is not a multiple of 3");
    return mesh;
}

}  // namespace

const PhysicsMesh* PhysicsMeshes::Find(std::string_view name) {
    Store& s = TheStore();
    // Held through the file read and the model source call as well. The mutex is not recursive, so
    // a model source must not call Find, Define or Reset.
    std::lock_guard lock(s.mutex);
    if (auto it = s.defined.find(name); it != s.defined.end()) return it->second.get();
    if (auto it = s.primitives.find(name); it != s.primitives.end()) return it->second.get();
    if (s.failed.count(name)) return nullptr;
    if (SafeName(name)) {
        if (auto mesh = LoadContentMesh(name)) return (s.defined[std::string(name)] = std::move(mesh)).get();
        // value_or folds the two empty cases, no result from the call and a result without a mesh,
        // into one.
        if (std::optional<PhysicsMesh> model = ModelSource().Call(name).value_or(std::nullopt))
            return (s.defined[std::string(name)] = std::make_unique<PhysicsMesh>(std::move(*model))).get();
    } else {
        Log::Error("Mesh name \"" + std::string(name) + "\" is not a plain name (no path separators or \"..\")");
    }
    s.failed[std::string(name)] = true;
    return nullptr;
}

void PhysicsMeshes::Define(std::string name, PhysicsMesh mesh) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.failed.erase(name);
    // Keep the old mesh alive: colliders built from it hold its address until they rebuild.
    static std::vector<std::unique_ptr<PhysicsMesh>> retired;
    // Must come before the assignment below, which would destroy the old mesh. Built-in shapes are
    // never retired: a definition named "Box" only hides the primitive, as Find looks at `defined`
    // first.
    if (auto it = s.defined.find(name); it != s.defined.end()) retired.push_back(std::move(it->second));
    s.defined[std::move(name)] = std::make_unique<PhysicsMesh>(std::move(mesh));
}

Hook<std::optional<PhysicsMesh>(std::string_view name)>& PhysicsMeshes::ModelSource() {
    static Hook<std::optional<PhysicsMesh>(std::string_view name)> hook;
    return hook;
}

// Forgets only the failures, so those names are tried again. Meshes already loaded or defined
// stay, and their files are not read anew.
void PhysicsMeshes::Reset() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.failed.clear();
}

}  // namespace quill
