// The glTF loader and the mesh cache on small models written byte by byte: what a good file gives (placed nodes,
// normals, texture coordinates, colours, one submesh per material), and one clear error for each kind of bad file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/content/ContentFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsMeshes.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/MeshCache.h"
#include "engine/render/MeshRenderer.h"

namespace quill {
namespace {

// The binary buffer of the test model: a unit quad in x/y facing +z, as two triangles in two primitives.
std::string QuadBuffer() {
    // The offsets noted beside each block are relied on elsewhere: the buffer views in QuadJson
    // name them, and the bad-file test patches single values by byte offset. Reordering or
    // resizing a block means changing both.
    std::string bin;
    auto floats = [&](std::initializer_list<float> values) {
        // Values are appended in the machine's own byte order. glTF stores little-endian, so the
        // model is only right on a little-endian host.
        for (float v : values) bin.append(reinterpret_cast<const char*>(&v), 4);
    };
    floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});                          // positions, 0..47
    floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});                          // normals, 48..95
    floats({0, 0, 1, 0, 1, 1, 0, 1});                                      // texture coordinates, 96..127
    floats({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1});              // colours, 128..191
    // Six indices of two bytes make 12 bytes and bring the buffer to 204, the byteLength declared
    // in QuadJson. Each primitive reads three of them: the first from 192, the second from 198.
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) bin.append(reinterpret_cast<const char*>(&i), 2);  // 192..203
    return bin;
}

// Node "Body" holds the quad and the child "Cap", the same quad 2 up. Material 0 is textured, 1 is plain green.
std::string QuadJson(int positionCount = 4) {
    // The scene lists only node 0, so Cap is reached through Body's children and inherits Body's
    // placement. positionCount changes only the POSITION accessor's count and leaves its 48-byte
    // view alone: 4 fits exactly (4 * 12 bytes), while 400 claims 4800 bytes.
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "Body", "mesh": 0, "children": [1]}, {"name": "Cap", "mesh": 0, "translation": [0, 2, 0]}],
      "meshes": [{"primitives": [
        {"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2, "COLOR_0": 3}, "indices": 4, "material": 0},
        {"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2, "COLOR_0": 3}, "indices": 5, "material": 1}]}],
      "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0.25, 1], "baseColorTexture": {"index": 0}}},
                    {"pbrMetallicRoughness": {"baseColorFactor": [0, 1, 0, 1]}}],
      "textures": [{"source": 0}], "images": [{"uri": "textures/Label.png"}],
      "buffers": [{"byteLength": 204}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 48},
                      {"buffer": 0, "byteOffset": 96, "byteLength": 32}, {"buffer": 0, "byteOffset": 128, "byteLength": 64},
                      {"buffer": 0, "byteOffset": 192, "byteLength": 12}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" +
           std::to_string(positionCount) + R"(, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
                    {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"},
                    {"bufferView": 3, "componentType": 5126, "count": 4, "type": "VEC4"},
                    {"bufferView": 4, "componentType": 5123, "count": 3, "type": "SCALAR"},
                    {"bufferView": 4, "byteOffset": 6, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

// The .glb container: header, JSON chunk, binary chunk (each padded to four bytes).
std::string Glb(std::string json, std::string bin) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin += '\0';
    // The sizes written below include the padding, so both chunks must be padded before this
    // point. JSON is padded with spaces, which a parser skips, and the binary chunk with zeros.
    std::string out = "glTF";
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    u32(2);
    // Total file length: the 12-byte header, then an 8-byte chunk header (length and type) in
    // front of each of the two payloads.
    u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    u32(static_cast<uint32_t>(json.size()));
    u32(0x4E4F534A);
    out += json;
    u32(static_cast<uint32_t>(bin.size()));
    u32(0x004E4942);
    out += bin;
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The unnormalised face normal that follows from the winding. Swapping two corners flips its sign,
// so a positive z means the triangle is counter-clockwise seen from +z.
Vec3 Outward(const Mesh& m, size_t triangle) {
    const Vec3 a = m.positions[m.indices[triangle * 3]], b = m.positions[m.indices[triangle * 3 + 1]],
               c = m.positions[m.indices[triangle * 3 + 2]];
    return glm::cross(b - a, c - a);
}

TEST(GltfLoaderTest, ReadsPlacedNodesWithTheirAttributesAndOneSubmeshPerMaterial) {
    std::string error;
    std::optional<GltfModel> model = GltfLoader::Parse(Bytes(Glb(QuadJson(), QuadBuffer())), true, {}, error);
    ASSERT_TRUE(model) << error;
    const Mesh& whole = model->whole;
    // Two primitives in each of two nodes, four vertices each.
    ASSERT_EQ(whole.positions.size(), 16u);
    EXPECT_EQ(whole.TriangleCount(), 4u);
    // Submeshes are merged across nodes by material: four placed primitives share two materials,
    // so each submesh has two triangles, or 6 indices.
    ASSERT_EQ(whole.submeshes.size(), 2u);
    EXPECT_EQ(whole.submeshes[0].indexCount, 6u);
    EXPECT_EQ(whole.submeshes[0].material.texture, "Label");
    EXPECT_EQ(whole.submeshes[0].material.baseColor, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(whole.submeshes[1].material.texture, "");
    EXPECT_EQ(whole.submeshes[1].material.baseColor, (Color{0, 1, 0, 1}));
    // The file's right-handed space mirrored in x: the front still faces +z, and triangles keep their outside.
    EXPECT_EQ(whole.positions[1], Vec3(-1, 0, 0));
    // Mirroring in x negates only a normal's x, so +z survives. The winding does not: corners 0,
    // 1, 2 become (0,0), (-1,0), (-1,1), which face -z unless the loader swaps two of them. The
    // loop below checks that on each triangle.
    EXPECT_EQ(whole.normals[1], Vec3(0, 0, 1));
    for (size_t t = 0; t < whole.TriangleCount(); ++t) EXPECT_GT(Outward(whole, t).z, 0.0f) << "triangle " << t;
    // The picture's v runs bottom-up in the engine.
    EXPECT_EQ(whole.uvs[0], Vec2(0, 1));
    // The file has (1, 1) for this corner; v becomes 1 - 1 = 0 and u is untouched.
    EXPECT_EQ(whole.uvs[2], Vec2(1, 0));
    EXPECT_EQ(whole.colors[0], (Color{1, 0, 0, 1}));
    EXPECT_EQ(whole.colors[2], (Color{0, 0, 1, 1}));
    // Both nodes contribute: the mirrored quad spans x from -1 to 0, Body covers y from 0 to 1 and
    // Cap covers 2 to 3.
    Aabb b = whole.Bounds();
    EXPECT_EQ(b.min, Vec3(-1, 0, 0));
    EXPECT_EQ(b.max, Vec3(0, 3, 0));

    // A node alone, where it sits in the whole model, with what lies below it.
    ASSERT_EQ(model->nodes.count("Cap"), 1u);
    // Cap has 8 vertices because its two primitives each bring four. Its lowest y is 2, so a node
    // taken alone keeps its place in the model and is not moved back to the origin.
    const Mesh& cap = model->nodes.at("Cap");
    EXPECT_EQ(cap.positions.size(), 8u);
    EXPECT_EQ(cap.Bounds().min, Vec3(-1, 2, 0));
    // Body includes its child, so its mesh is as large as the whole model.
    EXPECT_EQ(model->nodes.at("Body").positions.size(), 16u);
}

TEST(GltfLoaderTest, TextureNamesComeFromTheImageUriOrItsName) {
    // The uri is tried first: the leading "textures/" and the extension are dropped, but a deeper
    // folder stays, so "textures/sub/Wood.png" gives "sub/Wood". A uri that climbs out with ".."
    // is not used, and the image's name takes over, as with "../Wood.png" and "Tiles".
    struct Case {
        const char* uri;
        const char* name;
        const char* expected;
    } cases[] = {
        {"textures/Wood.png", "", "Wood"},      {"Wood.png", "", "Wood"},        {"", "Tiles", "Tiles"},
        {"textures/../x.png", "", ""},          {"../Wood.png", "Tiles", "Tiles"}, {"data:image/png;base64,AA", "", ""},
        {"textures/sub/Wood.png", "", "sub/Wood"},      {"Wood.jpg", "Wood", "Wood"},
    };
    for (const Case& c : cases) EXPECT_EQ(GltfLoader::TextureName(c.uri, c.name), c.expected) << c.uri << " " << c.name;
}

class MeshCacheTest : public test::ContentFixture {
protected:
    // The cache is static and outlives a test. It is cleared before, so no earlier test's mesh is
    // found under the same name, and after, while the base fixture still exists, since a derived
    // destructor runs first.
    MeshCacheTest() { MeshCache::Clear(); }
    ~MeshCacheTest() override { MeshCache::Clear(); }

    MeshRenderer* Renderer(const std::string& meshName) {
        auto* r = GameObject::Create("Shape")->AddComponent<MeshRenderer>();
        // The name is set after the component was added, so GetMesh must resolve the name as it
        // stands when called.
        r->meshName = meshName;
        return r;
    }
};

TEST_F(MeshCacheTest, NamesAFileOrOneOfItsNodesAndLoadsEachFileOnce) {
    Write("meshes/Bottle.glb", Glb(QuadJson(), QuadBuffer()));
    Library();
    ContentLibrary::SetCurrent(library.get());
    std::shared_ptr<const Mesh> whole = MeshCache::Find("Bottle");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->positions.size(), 16u);
    // Comparing shared pointers compares addresses: equality shows the same loaded mesh is handed
    // out again, not an equal copy. The renderer check below relies on this too.
    EXPECT_EQ(MeshCache::Find("Bottle"), whole);
    EXPECT_EQ(MeshCache::Find("Bottle#Cap")->positions.size(), 8u);
    EXPECT_EQ(Renderer("Bottle")->GetMesh(), whole);

    // A mesh collider reads the same file.
    const PhysicsMesh* collider = PhysicsMeshes::Find("Bottle#Cap");
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->vertices.size(), 8u);
    EXPECT_EQ(collider->indices.size(), 6u);
    // This must come before the lookup of "Lid", so that the single error counted afterwards can
    // only come from the unknown node.
    EXPECT_TRUE(Errors().empty());

    EXPECT_EQ(MeshCache::Find("Bottle#Lid"), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("no node named \"Lid\""), std::string::npos) << Errors()[0];
}

TEST_F(MeshCacheTest, ABadFileIsOneErrorNamingItAndTheRendererDrawsTheFallbackCube) {
    const std::string good = Glb(QuadJson(), QuadBuffer());
    std::string nan = QuadBuffer();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // Byte 4 is the y of the first position. Only the value changes, not the size, so the file is
    // well formed in every other respect.
    std::memcpy(nan.data() + 4, &notANumber, 4);
    std::string badIndex = QuadBuffer();
    const uint16_t seven = 7;
    // Replaces the second index of the first triangle, giving 0, 7, 2 for a primitive that has
    // vertices 0 to 3.
    std::memcpy(badIndex.data() + 192 + 2, &seven, 2);
    // The magic becomes "gLTF", which differs only in the case of one letter, so the comparison
    // has to be case-sensitive.
    std::string wrongMagic = good;
    wrongMagic[0] = 'g';
    wrongMagic[1] = 'L';
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        const char* says;
    } cases[] = {
        {"Missing", "", "does not exist"},
        {"Truncated", good.substr(0, good.size() / 2), ""},
        {"WrongMagic", wrongMagic, "wrong magic"},
        {"PastTheBuffer", Glb(QuadJson(400), QuadBuffer()), "past the end"},
        {"NotFinite", Glb(QuadJson(), nan), "not a finite number"},
        {"IndexOutOfRange", Glb(QuadJson(), badIndex), "index 7 is past its 4 vertices"},
        {"NotJson", Glb("{\"asset\": ", QuadBuffer()), ""},
    };
    for (const Case& c : cases)
        if (!c.bytes.empty()) Write(std::string("meshes/") + c.name + ".glb", c.bytes);
    Library();
    ContentLibrary::SetCurrent(library.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the log so that the error count below belongs to this case alone.
        log.clear();
        MeshRenderer* r = Renderer(c.name);
        // Asked twice by one renderer and once by another with the same name, the bad mesh is
        // still reported once. The failure therefore has to be remembered by name, not per
        // renderer, or a broken file would fill the log frame after frame.
        EXPECT_EQ(r->GetMesh(), MeshCache::Fallback());
        EXPECT_EQ(r->GetMesh(), MeshCache::Fallback());
        EXPECT_EQ(Renderer(c.name)->GetMesh(), MeshCache::Fallback());
        ASSERT_EQ(Errors().size(), 1u);
        // The expected path has no extension, so it matches as the front part of the full file
        // path in the message.
        EXPECT_NE(Errors()[0].find((folder / "meshes" / c.name).string()), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find(c.says), std::string::npos) << Errors()[0];
        EXPECT_EQ(PhysicsMeshes::Find(c.name), nullptr);
    }
    EXPECT_LT(MeshCache::Fallback()->Bounds().Size().x, 0.3f);
}

TEST_F(MeshCacheTest, TheContentCheckNamesAMissingMeshAndAMissingTexture) {
    Write("meshes/Bottle.glb", Glb(QuadJson(), QuadBuffer()));
    Write("scenes/Shelf.json", R"({"objects": [
        {"name": "Good", "components": [{"type": "MeshRenderer", "meshName": "Bottle#Cap"}]},
        {"name": "Gone", "components": [{"type": "MeshRenderer", "meshName": "Jar"}]}]})");
    Library();
    ContentLibrary::SetCurrent(library.get());
    std::vector<ContentError> errors = Library().CheckScene("Shelf");
    // "Good" names a mesh and node that exist, but material 0 of that file uses the texture
    // "Label", which has not been written yet. Both errors are reported on meshName, because that
    // is the field that leads to the mesh and its textures.
    ASSERT_EQ(errors.size(), 2u);
    for (const ContentError& e : errors) EXPECT_EQ(e.field, "MeshRenderer.meshName");
    EXPECT_EQ(errors[0].objectPath, "Good");
    EXPECT_NE(errors[0].message.find("\"Label\""), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].objectPath, "Gone");
    EXPECT_NE(errors[1].message.find("Jar.glb"), std::string::npos) << errors[1].message;

    Write("textures/Label.png", "");  // present is enough for the check; its pixels are the renderer's business
    // With the texture present only the missing "Jar" remains.
    EXPECT_EQ(Library().CheckScene("Shelf").size(), 1u);
}

}  // namespace
}  // namespace quill
