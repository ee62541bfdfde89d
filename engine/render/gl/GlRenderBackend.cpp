#include "engine/render/gl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PixelBuffer.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/FontLibrary.h"
#include "engine/render/gl/GlDebugShapes.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/ShadowPass.h"
#include "engine/render/gl/UiPainter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RuntimePictures.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Text.h"

namespace quill {

namespace {

// World sprites: sheet pixels per world unit.
constexpr float kSpritePixelsPerUnit = 100.0f;
// Text pictures unused for this many frames are let go.
constexpr uint64_t kTextKeepFrames = 120;
constexpr size_t kMaxTextEntries = 512;
// The buffer that immediate geometry (particles, lines, shadows, sprites, UI) streams through.
constexpr size_t kStreamBytes = 4u << 20;
// Floats per mesh vertex: position, normal, texture coordinate, colour.
constexpr int kMeshFloats = 12;
// A shadow disc floats this far above what it lies on, so it never fights with that surface's depth.
constexpr float kShadowLift = 0.02f;

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vVertexColor;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vVertexColor = aColor;
    vNormal = uNormalMatrix * aNormal;
    // Looked up a little off the surface, along its normal: no speckles of the surface shadowing itself.
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
    vShadow = uShadowMatrix * vec4(vWorld + n * uShadowNormalOffset, 1.0);
    vUv = aUv * uTexST.xy + uTexST.zw;
    gl_Position = uViewProj * world;
}
)";

// The fog colour as the shader mixes it: given as it looks, decoded where the shader lights in linear space.
const char* kFogScreen = "vec3 FogColor();\n";
const char* kFogColorAsIs = "vec3 FogColor() { return uFogColor.rgb; }\n";
const char* kFogColorLinear = "vec3 FogColor() { return uFogColor.rgb * uFogColor.rgb; }\n";

const char* kFogFunction = R"(
uniform int uFogMode;      // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec4 uFogColor;
uniform vec3 uFogParams;   // density, start, end
uniform vec3 uCameraPosition;
vec3 ApplyFog(vec3 color, vec3 world) {
    if (uFogMode == 0) return color;
    float d = distance(world, uCameraPosition);
    float f = 1.0;
    if (uFogMode == 1) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
    else if (uFogMode == 2) f = exp(-uFogParams.x * d);
    else { float e = uFogParams.x * d; f = exp(-e * e); }
    return mix(FogColor(), color, clamp(f, 0.0, 1.0));
}
)";

const char* kLitFragmentBody = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vVertexColor;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform vec4 uColor;
uniform vec3 uSunDirection;  // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbient;
out vec4 fragColor;
// Surface colours are given as they look (sRGB); light adds up in linear space.
vec3 ToLinear(vec3 c) { return c * c; }
vec3 ToScreen(vec3 c) { return sqrt(clamp(c, 0.0, 1.0)); }
// How much of the sun reaches this point: one filtered look-up, a blend of the 2 x 2 nearest texels' tests (a
// soft edge a texel wide; more look-ups would cost the software rasteriser once per sample).
float SunLight() {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.z >= 1.0) return 1.0;
    return texture(uShadowMap, p);
}
void main() {
    vec4 base = uColor * vVertexColor * texture(uTexture, vUv);
    vec3 albedo = ToLinear(base.rgb);
    vec3 n = normalize(vNormal);
    // Both faces are lit alike: the content's winding is not relied on.
    float facing = dot(n, -uSunDirection);
    float diffuse = abs(facing);
    if (facing < 0.0) diffuse *= 0.35;
    else diffuse *= mix(0.35, 1.0, SunLight());
    // The light's own colours are taken as linear amounts (a warm sun tints, it doesn't recolour).
    vec3 lit = albedo * (uAmbient + uSunColor * diffuse);
    fragColor = vec4(ToScreen(ApplyFog(lit, vWorld)), base.a);
}
)";

const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kFlatFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

struct Vertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

Vertex MakeVertex(Vec3 p, Vec2 uv, Color c) { return {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a}; }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Program {
    GLuint id = 0;
    // By the address of the name: every caller passes a string literal.
    std::unordered_map<const char*, GLint> locations;
    GLint At(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locations.emplace(name, l);
        return l;
    }
};

struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
};

Texture Upload(int width, int height, const uint8_t* rgba, bool smooth, bool mipmaps = false) {
    Texture t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

// Horizontal (0 left, 1 centre, 2 right) and vertical (0 top, 1 middle, 2 bottom) placement of a text alignment.
std::pair<int, int> Placement(Text::Alignment a) {
    const int i = static_cast<int>(a);
    return {i % 3, i / 3};
}

}  // namespace

struct GlRenderBackend::Impl : UiPainter {
    Program lit;
    Program flat;
    GLuint streamVao = 0;
    GLuint streamVbo = 0;
    size_t streamUsed = 0;  // bytes of the stream buffer written since it was last renewed
    Texture white;
    Texture softDisc;
    // Off-screen target: drawn into with `samples` per pixel, resolved into `resolveFbo` when that is more than one.
    GLuint fbo = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    GLuint resolveFbo = 0;
    GLuint resolveColor = 0;
    int wantedSamples = 4;
    int samples = 1;
    // The sun's shadow map (off when the context can't make one, or when switched off).
    ShadowPass shadowPass;
    bool shadowsReady = false;
    bool shadowsOn = true;
    // The frame's debug shapes, drawn after the opaque meshes (off when the context can't build their program).
    GlDebugShapes debugShapes;
    bool debugShapesReady = false;
    // Per camera, kept between frames so drawing allocates nothing.
    std::vector<const MeshRenderer*> opaque;
    std::vector<std::pair<GLuint, const MeshRenderer*>> opaqueByModel;  // reused: the opaque meshes keyed for sorting
    int targetWidth = 0;
    int targetHeight = 0;
    int presentWidth = 0;
    int presentHeight = 0;
    bool presentSizeSet = false;
    bool noWindow = false;
    bool haveFrame = false;

    FrameInfo frame;
    std::chrono::steady_clock::time_point frameStart;
    double lastFrameSeconds = 0.0;
    int drawCalls = 0;
    int lastDrawCalls = 0;
    std::function<void(UiPainter&)> overlay;

    // A submesh as drawn: its index range, its colour and its texture found once when the mesh is uploaded.
    struct GpuPart {
        GLsizei first = 0;
        GLsizei count = 0;
        Color color = Color::White;
        const Texture* texture = nullptr;
    };
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        std::vector<GpuPart> parts;
    };
    // A material's main texture as last resolved, by the material's address (checked against the name).
    struct MaterialSlot {
        std::string name;
        const Texture* texture = nullptr;
    };
    std::unordered_map<const Material*, MaterialSlot> materialTextures;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::map<std::string, Texture> textures;  // by file path; id 0: could not be read
    std::map<std::string, std::optional<Sprite>> sprites;
    struct PictureEntry {
        Texture texture;
        uint64_t version = 0;
    };
    std::map<std::string, PictureEntry> pictures;  // run-time pictures by name
    struct TextEntry {
        Texture texture;
        int lineHeight = 0;
        uint64_t lastUsed = 0;
    };
    std::map<std::string, TextEntry> texts;
    FontLibrary fonts;
    bool fontsOk = false;

    ~Impl() override {
        for (auto& [_, m] : meshes) FreeMesh(m);
        for (auto& [_, t] : textures)
            if (t.id) glDeleteTextures(1, &t.id);
        for (auto& [_, e] : texts) glDeleteTextures(1, &e.texture.id);
        for (auto& [_, p] : pictures)
            if (p.texture.id) glDeleteTextures(1, &p.texture.id);
        glDeleteTextures(1, &white.id);
        glDeleteTextures(1, &softDisc.id);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorBuffer) glDeleteRenderbuffers(1, &colorBuffer);
        if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
        if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
        if (resolveColor) glDeleteRenderbuffers(1, &resolveColor);
        glDeleteBuffers(1, &streamVbo);
        glDeleteVertexArrays(1, &streamVao);
        glDeleteProgram(lit.id);
        glDeleteProgram(flat.id);
    }

    static void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    bool Init(std::string& error) {
        const std::string header = "#version 330 core\n";
        lit.id = LinkShaders(kLitVertex, header + kFogScreen + kFogFunction + kFogColorLinear + kLitFragmentBody, error);
        if (!lit.id) return false;
        flat.id = LinkShaders(kFlatVertex, header + kFogScreen + kFogFunction + kFogColorAsIs + kFlatFragmentBody, error);
        if (!flat.id) return false;
        glGenVertexArrays(1, &streamVao);
        glGenBuffers(1, &streamVbo);
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(5 * sizeof(float)));
        glBindVertexArray(0);

        const uint8_t px[4] = {255, 255, 255, 255};
        white = Upload(1, 1, px, false);
        // A round, soft-edged white disc: particles and shadows without a texture of their own.
        constexpr int kDisc = 32;
        std::vector<uint8_t> disc(kDisc * kDisc * 4, 255);
        for (int y = 0; y < kDisc; ++y)
            for (int x = 0; x < kDisc; ++x) {
                float dx = (x + 0.5f) / kDisc * 2.0f - 1.0f, dy = (y + 0.5f) / kDisc * 2.0f - 1.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                disc[(y * kDisc + x) * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01((1.0f - r) * 2.0f) * 255.0f));
            }
        softDisc = Upload(kDisc, kDisc, disc.data(), true);
        std::string shadowError;
        shadowsReady = shadowPass.Init(shadowError);
        if (!shadowsReady) Log::Warning("renderer: no shadow map (" + shadowError + "); objects cast no shadows");
        std::string debugError;
        debugShapesReady = debugShapes.Init(debugError);
        if (!debugShapesReady) Log::Warning("renderer: no debug shapes (" + debugError + ")");
        glUseProgram(lit.id);
        glUniform1i(lit.At("uTexture"), 0);
        glUniform1i(lit.At("uShadowMap"), 1);
        glUseProgram(0);
        return glGetError() == GL_NO_ERROR;
    }

    // --- target --------------------------------------------------------------------------------------------
    void EnsureTarget(int width, int height) {
        width = std::max(1, width);
        height = std::max(1, height);
        GLint most = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        const int want = std::clamp(wantedSamples, 1, std::max(1, static_cast<int>(most)));
        if (fbo && width == targetWidth && height == targetHeight && want == samples) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &colorBuffer);
            glGenRenderbuffers(1, &depthBuffer);
        }
        samples = want;
        // 4x multisampling where the driver offers it; a target it refuses falls back to one sample.
        for (;;) {
            glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8, width,
                                             height);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
            if (samples == 1 || glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) break;
            samples = 1;
        }
        if (samples > 1) {
            if (!resolveFbo) {
                glGenFramebuffers(1, &resolveFbo);
                glGenRenderbuffers(1, &resolveColor);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        }
        targetWidth = width;
        targetHeight = height;
        haveFrame = false;
    }

    // The frame's target, cleared to black first thing in the frame (what no camera covers stays black).
    bool clearPending = false;
    void BindTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, targetWidth, targetHeight);
        if (!clearPending) return;
        clearPending = false;
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Where a finished frame's pixels are read from.
    GLuint FinishedFbo() const { return samples > 1 ? resolveFbo : fbo; }

    // Turns the drawn samples into the finished frame.
    void Resolve() {
        if (samples <= 1) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    }

    void PresentNow() {
        if (!fbo || !haveFrame || noWindow) return;
        const int w = presentSizeSet ? presentWidth : targetWidth;
        const int h = presentSizeSet ? presentHeight : targetHeight;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, FinishedFbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Scaled to fit the window, keeping the frame's proportions.
        float s = std::min(static_cast<float>(w) / targetWidth, static_cast<float>(h) / targetHeight);
        int dw = static_cast<int>(targetWidth * s), dh = static_cast<int>(targetHeight * s);
        int dx = (w - dw) / 2, dy = (h - dh) / 2;
        glBlitFramebuffer(0, 0, targetWidth, targetHeight, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                          dw == targetWidth && dh == targetHeight ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    }

    // --- resources -----------------------------------------------------------------------------------------
    GpuMesh* MeshOf(const std::shared_ptr<const Mesh>& mesh) {
        auto it = meshes.find(mesh.get());
        if (it != meshes.end()) {
            if (it->second.source.lock() == mesh) return &it->second;
            FreeMesh(it->second);  // a freed mesh's address came back for another one
            meshes.erase(it);
        }
        if (mesh->indices.empty() || mesh->positions.empty()) return nullptr;
        GpuMesh m;
        m.source = mesh;
        const size_t n = mesh->positions.size();
        std::vector<float> data;
        data.reserve(n * kMeshFloats);
        for (size_t i = 0; i < n; ++i) {
            Vec3 p = mesh->positions[i];
            Vec3 nn = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
            Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0);
            Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White;
            float v[kMeshFloats] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
            data.insert(data.end(), std::begin(v), std::end(v));
        }
        // Triangles naming a vertex that isn't there are left out (a part keeps its own range).
        std::vector<uint32_t> indices;
        indices.reserve(mesh->indices.size());
        for (const SubMesh& part : mesh->Parts()) {
            GpuPart gp;
            gp.first = static_cast<GLsizei>(indices.size());
            const size_t end = std::min<size_t>(mesh->indices.size(), size_t{part.firstIndex} + part.indexCount);
            for (size_t t = part.firstIndex; t + 2 < end; t += 3) {
                const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
                if (a < n && b < n && c < n) indices.insert(indices.end(), {a, b, c});
            }
            gp.count = static_cast<GLsizei>(indices.size()) - gp.first;
            gp.color = part.material.baseColor;
            gp.texture = NamedTexture(part.material.texture);
            if (gp.count > 0) m.parts.push_back(gp);
        }
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        constexpr GLsizei stride = kMeshFloats * sizeof(float);
        const int sizes[4] = {3, 3, 2, 4}, offsets[4] = {0, 3, 6, 8};
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(offsets[a]) * sizeof(float)));
        }
        glBindVertexArray(0);
        // Sweep meshes that are gone while we are at it.
        for (auto i = meshes.begin(); i != meshes.end();) {
            if (i->second.source.expired()) {
                FreeMesh(i->second);
                i = meshes.erase(i);
            } else {
                ++i;
            }
        }
        return &meshes.emplace(mesh.get(), m).first->second;
    }

    const Texture* TextureFile(const std::filesystem::path& path, bool mipmaps = false) {
        const std::string key = path.string();
        auto it = textures.find(key);
        if (it == textures.end()) {
            Texture t;
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            std::optional<PixelBuffer> image =
                bytes.empty() ? std::nullopt : PixelBuffer::DecodePng(bytes, &error);
            if (image && !image->Empty())
                t = Upload(image->Width(), image->Height(), image->Rgba().data(), true, mipmaps);
            else Log::Warning("renderer: the picture \"" + key + "\" can't be read" + (error.empty() ? "" : ": " + error));
            it = textures.emplace(key, t).first;
        }
        return it->second.id ? &it->second : nullptr;
    }

    // A texture of the content by name: "<content>/textures/<name>.png", with mipmaps.
    const Texture* NamedTexture(const std::string& name) {
        if (name.empty()) return nullptr;
        ContentLibrary* content = ContentLibrary::Current();
        if (!content) return nullptr;
        return TextureFile(content->Folder() / "textures" / (name + ".png"), true);
    }

    // A material's main texture, looked up again only when the material names another one.
    const Texture* MaterialTexture(const Material& m) {
        if (m.mainTexture.empty()) return nullptr;
        MaterialSlot& slot = materialTextures[&m];
        if (slot.name != m.mainTexture) {
            slot.name = m.mainTexture;
            slot.texture = NamedTexture(m.mainTexture);
        }
        return slot.texture;
    }

    const Texture* SheetTexture(const std::string& sheet) {
        if (sheet.empty()) return nullptr;
        std::shared_ptr<const SpriteSheet> s = SpriteSheet::Load(sheet);
        if (!s) return nullptr;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(s->ImagePath(), ec)) return nullptr;
        return TextureFile(s->ImagePath());
    }

    // A sprite's texture: its sheet's picture, or for a sprite without a sheet the run-time picture of its name
    // (uploaded again whenever the picture changes).
    const Texture* SpriteTexture(const Sprite& sprite) {
        if (!sprite.sheet.empty()) return SheetTexture(sprite.sheet);
        std::optional<RuntimePictures::Entry> e = RuntimePictures::Find(sprite.name);
        if (!e || !e->picture || e->picture->Empty()) return nullptr;
        PictureEntry& slot = pictures[sprite.name];
        if (!slot.texture.id || slot.version != e->version) {
            if (slot.texture.id) glDeleteTextures(1, &slot.texture.id);
            slot.texture = Upload(e->picture->Width(), e->picture->Height(), e->picture->Rgba().data(), true);
            slot.version = e->version;
        }
        return slot.texture.id ? &slot.texture : nullptr;
    }

    std::optional<Sprite> SpriteOf(const SpriteRef& ref) {
        const std::string key = ref.Name();
        auto it = sprites.find(key);
        if (it == sprites.end()) it = sprites.emplace(key, SpriteSheet::Resolve(ref)).first;
        return it->second;
    }

    TextEntry* TextPicture(const std::string& text, int pixelSize, int align) {
        if (!fontsOk || text.empty()) return nullptr;
        std::string key = std::to_string(pixelSize) + "|" + std::to_string(align) + "|" + text;
        auto it = texts.find(key);
        if (it == texts.end()) {
            TextBitmap bitmap = fonts.Render(text, pixelSize, align);
            if (bitmap.width == 0) return nullptr;
            if (texts.size() >= kMaxTextEntries) DropOldTexts(true);
            TextEntry e;
            e.texture = Upload(bitmap.width, bitmap.height, bitmap.rgba.data(), true);
            e.lineHeight = bitmap.lineHeight;
            it = texts.emplace(std::move(key), e).first;
        }
        it->second.lastUsed = frame.frame;
        return &it->second;
    }

    void DropOldTexts(bool all) {
        for (auto it = texts.begin(); it != texts.end();) {
            if (all || it->second.lastUsed + kTextKeepFrames < frame.frame) {
                glDeleteTextures(1, &it->second.texture.id);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // --- drawing -------------------------------------------------------------------------------------------
    void UseFlat(const Mat4& viewProj, const RenderSettings* fog, Vec3 cameraPosition) {
        glUseProgram(flat.id);
        glUniformMatrix4fv(flat.At("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        glUniform1i(flat.At("uTexture"), 0);
        SetFog(flat, fog, cameraPosition);
    }

    void SetFog(Program& p, const RenderSettings* s, Vec3 cameraPosition) {
        int mode = 0;
        if (s && s->fog) mode = s->fogMode == FogMode::Linear ? 1 : s->fogMode == FogMode::Exponential ? 2 : 3;
        glUniform1i(p.At("uFogMode"), mode);
        if (s) {
            glUniform4f(p.At("uFogColor"), s->fogColor.r, s->fogColor.g, s->fogColor.b, s->fogColor.a);
            glUniform3f(p.At("uFogParams"), s->fogDensity, s->fogStart, s->fogEnd);
        }
        glUniform3f(p.At("uCameraPosition"), cameraPosition.x, cameraPosition.y, cameraPosition.z);
    }

    void DrawVertices(const std::vector<Vertex>& vertices, const Texture* texture) {
        if (vertices.empty()) return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->id : white.id);
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        const size_t bytes = vertices.size() * sizeof(Vertex);
        if (bytes > kStreamBytes) return;  // more than a frame's worth in one draw: not drawn rather than cut
        // Each draw writes after the last one, unsynchronised, so the rasteriser never has to finish the draws
        // still reading the buffer; a full buffer is renewed (the old storage lives on until they are done).
        if (streamUsed + bytes > kStreamBytes) {
            glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
            streamUsed = 0;
        }
        void* target = glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(streamUsed), static_cast<GLsizeiptr>(bytes),
                                        GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (!target) return;
        std::memcpy(target, vertices.data(), bytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(streamUsed / sizeof(Vertex)), static_cast<GLsizei>(vertices.size()));
        streamUsed += bytes;
        // The next draw starts on a whole vertex.
        streamUsed = (streamUsed + sizeof(Vertex) - 1) / sizeof(Vertex) * sizeof(Vertex);
        ++drawCalls;
    }

    static void Quad(std::vector<Vertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvC, Color color) {
        // a bottom-left, b bottom-right, c top-right, d top-left.
        const Vec2 uvB(uvC.x, uvA.y), uvD(uvA.x, uvC.y);
        out.push_back(MakeVertex(a, uvA, color));
        out.push_back(MakeVertex(b, uvB, color));
        out.push_back(MakeVertex(c, uvC, color));
        out.push_back(MakeVertex(a, uvA, color));
        out.push_back(MakeVertex(c, uvC, color));
        out.push_back(MakeVertex(d, uvD, color));
    }

    void ClearFor(const Camera& camera) {
        switch (camera.clearFlags) {
            case CameraClearFlags::SolidColor: {
                const Color c = camera.backgroundColor;
                glClearColor(c.r, c.g, c.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            case CameraClearFlags::Skybox: {
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawSky(camera);
                break;
            }
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
    }

    // The sky: a gradient from a pale horizon to a deeper blue overhead, following the camera's pitch.
    void DrawSky(const Camera& camera) {
        const Color zenith{0.36f, 0.58f, 0.86f, 1.0f}, horizon{0.80f, 0.88f, 0.96f, 1.0f}, below{0.62f, 0.66f, 0.70f, 1.0f};
        const Mat4 inv = glm::inverse(camera.ProjectionMatrix() * camera.ViewMatrix());
        const Vec3 eye = camera.GetTransform().Position();
        auto colorAt = [&](float ndcY) {
            Vec4 p = inv * Vec4(0.0f, ndcY, 1.0f, 1.0f);
            Vec3 dir = glm::normalize(Vec3(p) / (std::fabs(p.w) > 1e-6f ? p.w : 1e-6f) - eye);
            float up = dir.y;
            return up >= 0.0f ? Lerp(horizon, zenith, std::sqrt(up)) : Lerp(horizon, below, std::sqrt(-up) * 2.0f);
        };
        std::vector<Vertex> v;
        constexpr int kBands = 16;
        for (int i = 0; i < kBands; ++i) {
            float y0 = -1.0f + 2.0f * i / kBands, y1 = -1.0f + 2.0f * (i + 1) / kBands;
            Color c0 = colorAt(y0), c1 = colorAt(y1);
            v.push_back(MakeVertex({-1, y0, 0}, {0, 0}, c0));
            v.push_back(MakeVertex({1, y0, 0}, {0, 0}, c0));
            v.push_back(MakeVertex({1, y1, 0}, {0, 0}, c1));
            v.push_back(MakeVertex({-1, y0, 0}, {0, 0}, c0));
            v.push_back(MakeVertex({1, y1, 0}, {0, 0}, c1));
            v.push_back(MakeVertex({-1, y1, 0}, {0, 0}, c1));
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        UseFlat(Mat4(1.0f), nullptr, Vec3(0));
        DrawVertices(v, nullptr);
    }

    struct Later {
        const Renderer* r;
        int order;
        float distance;
    };
    std::vector<Later> later;

    struct CameraView {
        Mat4 viewProj;
        Vec3 position;
        Vec3 right;
        Vec3 up;
        Vec3 forward;
        Vec3 sunDirection;  // the way the light travels
        Vec3 sunColor;
    };

    bool shadowsThisCamera = false;

    // The lit program's uniforms that hold for a whole camera (they stay while other programs draw in between).
    void UseLit(const CameraView& view, const RenderSettings& s, bool shadows) {
        shadowsThisCamera = shadows;
        glUseProgram(lit.id);
        glUniformMatrix4fv(lit.At("uViewProj"), 1, GL_FALSE, &view.viewProj[0][0]);
        glUniform3f(lit.At("uSunDirection"), view.sunDirection.x, view.sunDirection.y, view.sunDirection.z);
        glUniform3f(lit.At("uSunColor"), view.sunColor.x, view.sunColor.y, view.sunColor.z);
        glUniform3f(lit.At("uAmbient"), s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
        SetFog(lit, &s, view.position);
        if (shadows) {
            glUniformMatrix4fv(lit.At("uShadowMatrix"), 1, GL_FALSE, &lightViewProj[0][0]);
            glUniform1f(lit.At("uShadowNormalOffset"), shadowTexelWorld * 1.5f);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowPass.DepthTexture());
            glActiveTexture(GL_TEXTURE0);
        }
    }

    Mat4 lightViewProj{1.0f};
    float shadowTexelWorld = 0.0f;

    // Draws what casts shadows into the sun's map; false when this camera's meshes get no shadows.
    bool DrawShadowMap(const Camera& camera, const CameraView& view, const RenderSettings& s) {
        Light* sun = s.Sun();
        if (!shadowsOn || !shadowsReady || !sun || !sun->castShadows || sun->intensity <= 0.0f) return false;
        const float distance = std::clamp(s.shadowDistance, 1.0f, ShadowPass::kDistance);
        lightViewProj = ShadowPass::LightMatrix(view.viewProj, camera.nearClip, camera.farClip, view.sunDirection,
                                                distance, ShadowPass::kSize);
        // The world size of one texel: the map covers 2 / (the projection's x scale) metres.
        shadowTexelWorld = 2.0f / std::max(1e-6f, glm::length(Vec3(lightViewProj[0][0], lightViewProj[1][0],
                                                                   lightViewProj[2][0]))) /
                           ShadowPass::kSize;
        shadowPass.Begin(lightViewProj);
        for (const MeshRenderer* r : opaque) {
            if (!r->castShadows) continue;
            std::shared_ptr<const Mesh> mesh = r->GetMesh();
            GpuMesh* gpu = mesh ? MeshOf(mesh) : nullptr;
            if (!gpu) continue;
            const Mat4 model = r->GetTransform().LocalToWorldMatrix();
            for (const GpuPart& part : gpu->parts) shadowPass.Draw(gpu->vao, model, part.first, part.count);
        }
        shadowPass.End();
        return true;
    }

    void DrawMesh(const MeshRenderer& r, const CameraView& view, const RenderSettings& s) {
        std::shared_ptr<const Mesh> mesh = r.GetMesh();
        if (!mesh) return;
        GpuMesh* gpu = MeshOf(mesh);
        if (!gpu) return;
        const Material& m = r.SharedMaterial();
        const Mat4 model = r.GetTransform().LocalToWorldMatrix();
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUseProgram(lit.id);
        glUniformMatrix4fv(lit.At("uModel"), 1, GL_FALSE, &model[0][0]);
        glUniformMatrix3fv(lit.At("uNormalMatrix"), 1, GL_FALSE, &normal[0][0]);
        glUniform4f(lit.At("uTexST"), m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        glUniform1i(lit.At("uShadowOn"), shadowsThisCamera && r.receiveShadows ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        // The renderer's own texture, when it has one, stands for every part's; its colour tints them all.
        const Texture* own = MaterialTexture(m);
        glBindVertexArray(gpu->vao);
        for (const GpuPart& part : gpu->parts) {
            const Color c = Multiply(m.color, part.color);
            glUniform4f(lit.At("uColor"), c.r, c.g, c.b, c.a);
            const Texture* tex = own ? own : part.texture;
            glBindTexture(GL_TEXTURE_2D, tex ? tex->id : white.id);
            glDrawElements(GL_TRIANGLES, part.count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(part.first) * sizeof(uint32_t)));
            ++drawCalls;
        }
        glBindVertexArray(0);
    }

    void DrawParticles(const ParticleSystemRenderer& r, const CameraView& view, const RenderSettings& s) {
        const ParticleSystem* system = r.System();
        if (!system) return;
        const Mat4 toWorld = system->SimulationToWorld();
        const Material& m = r.SharedMaterial();
        const Texture* tex = MaterialTexture(m);
        std::vector<Vertex> v;
        v.reserve(system->SimulationParticles().size() * 6);
        for (const Particle& p : system->SimulationParticles()) {
            const Vec3 c = Vec3(toWorld * Vec4(p.position, 1.0f));
            const float h = p.size * 0.5f;
            const Vec3 rx = view.right * h, uy = view.up * h;
            Quad(v, c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, {0, 0}, {1, 1}, Multiply(p.color, m.color));
        }
        UseFlat(view.viewProj, &s, view.position);
        DrawVertices(v, tex ? tex : &softDisc);
    }

    void DrawLine(const LineRenderer& r, const CameraView& view, const RenderSettings& s) {
        const std::vector<Vec3> points = r.WorldPositions();
        const Color color = Multiply(r.color, r.SharedMaterial().color);
        const float half = std::max(0.0f, r.width) * 0.5f;
        std::vector<Vertex> v;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec3 a = points[i], b = points[i + 1];
            Vec3 along = b - a;
            if (glm::length(along) < 1e-6f) continue;
            // Widened across the segment as the camera sees it, so the strip never shows its edge.
            Vec3 toCamera = view.position - (a + b) * 0.5f;
            Vec3 side = glm::cross(along, toCamera);
            if (glm::length(side) < 1e-6f) side = view.right;
            side = glm::normalize(side) * half;
            Quad(v, a - side, b - side, b + side, a + side, {0, 0}, {1, 1}, color);
        }
        UseFlat(view.viewProj, &s, view.position);
        DrawVertices(v, MaterialTexture(r.SharedMaterial()));
    }

    void DrawShadow(const BlobShadow& r, const CameraView& view, const RenderSettings& s) {
        std::optional<BlobShadow::Placement> at = r.Project();
        if (!at) return;
        const Vec3 n = at->normal;
        Vec3 t = glm::cross(n, std::fabs(n.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0));
        t = glm::normalize(t);
        Vec3 b = glm::cross(t, n);
        const float radius = std::max(0.0f, r.radius);
        const Vec3 c = at->point + n * kShadowLift;
        std::vector<Vertex> v;
        Quad(v, c - t * radius - b * radius, c + t * radius - b * radius, c + t * radius + b * radius,
             c - t * radius + b * radius, {0, 0}, {1, 1}, Color{0, 0, 0, at->alpha});
        UseFlat(view.viewProj, &s, view.position);
        DrawVertices(v, &softDisc);
    }

    void DrawSprite(const SpriteRenderer& r, const CameraView& view, const RenderSettings& s) {
        std::optional<Sprite> sprite = SpriteOf(r.sprite);
        if (!sprite) return;
        const Texture* tex = SheetTexture(sprite->sheet);
        const Vec2 size = sprite->rect.Size() / kSpritePixelsPerUnit;
        const Vec2 lo = -sprite->pivot * size, hi = lo + size;
        Vec2 uvA(0), uvC(1);
        if (tex) {
            uvA = sprite->rect.min / Vec2(tex->width, tex->height);
            uvC = sprite->rect.max / Vec2(tex->width, tex->height);
        }
        if (r.flipX) std::swap(uvA.x, uvC.x);
        if (r.flipY) std::swap(uvA.y, uvC.y);
        const Mat4 model = r.GetTransform().LocalToWorldMatrix();
        auto at = [&](float x, float y) { return Vec3(model * Vec4(x, y, 0.0f, 1.0f)); };
        std::vector<Vertex> v;
        Quad(v, at(lo.x, lo.y), at(hi.x, lo.y), at(hi.x, hi.y), at(lo.x, hi.y), uvA, uvC,
             Multiply(r.color, r.SharedMaterial().color));
        UseFlat(view.viewProj, &s, view.position);
        DrawVertices(v, tex);
    }

    void DrawTextMesh(const TextMesh& r, const CameraView& view, const RenderSettings& s) {
        const int align = r.alignment == TextMeshAlignment::Left ? 0 : r.alignment == TextMeshAlignment::Center ? 1 : 2;
        TextEntry* e = TextPicture(r.text, std::clamp(r.fontSize, 4, 256), align);
        if (!e) return;
        const float unit = r.characterSize / static_cast<float>(std::max(1, e->lineHeight));
        const float w = e->texture.width * unit, h = e->texture.height * unit;
        const float x0 = align == 0 ? 0.0f : align == 1 ? -w * 0.5f : -w;
        const float y0 = -h * 0.5f;
        const Mat4 model = r.GetTransform().LocalToWorldMatrix();
        auto at = [&](float x, float y) { return Vec3(model * Vec4(x, y, 0.0f, 1.0f)); };
        std::vector<Vertex> v;
        // Text pictures run top to bottom: the top edge takes v = 0.
        Quad(v, at(x0, y0), at(x0 + w, y0), at(x0 + w, y0 + h), at(x0, y0 + h), {0, 1}, {1, 0},
             Multiply(r.color, r.SharedMaterial().color));
        UseFlat(view.viewProj, &s, view.position);
        DrawVertices(v, &e->texture);
    }

    void DrawCamera(const Camera& camera, const std::vector<Renderer*>& visible, const RenderSettings& s) {
        CameraView view;
        view.viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
        const Transform& t = camera.GetTransform();
        view.position = t.Position();
        view.right = t.Right();
        view.up = t.Up();
        view.forward = t.Forward();
        // Without a sun, a soft light from above and behind the usual view keeps shapes readable.
        view.sunDirection = Vec3(0.3f, -0.8f, 0.5f);
        view.sunColor = Vec3(0.85f);
        if (Light* sun = s.Sun()) {
            view.sunDirection = sun->GetTransform().Forward();
            view.sunColor = Vec3(sun->color.r, sun->color.g, sun->color.b) * std::max(0.0f, sun->intensity);
        }
        view.sunDirection =
            glm::length(view.sunDirection) > 1e-6f ? glm::normalize(view.sunDirection) : Vec3(0, -1, 0);

        // Opaque meshes first, then everything see-through from far to near (world sprites by their order).
        opaque.clear();
        later.clear();
        for (Renderer* r : visible) {
            const float d = glm::dot(r->GetTransform().Position() - view.position, view.forward);
            if (auto* mesh = dynamic_cast<const MeshRenderer*>(r)) {
                if (mesh->SharedMaterial().color.a >= 0.999f) opaque.push_back(mesh);
                else later.push_back({r, 0, d});
            } else if (dynamic_cast<const BlobShadow*>(r)) {
                later.push_back({r, -1000000, d});  // shadows lie on the ground, under every see-through thing
            } else if (auto* sprite = dynamic_cast<const SpriteRenderer*>(r)) {
                later.push_back({r, sprite->sortingOrder, d});
            } else {
                later.push_back({r, 0, d});
            }
        }
        // Fewer state changes: meshes of one model together. The key is the model's vertex array, made in the
        // order models are first drawn, and the sort keeps the scene's order within a model, so that the same
        // frame draws in the same order on every run (surfaces that touch then always resolve alike; addresses
        // would not).
        opaqueByModel.clear();
        for (const MeshRenderer* m : opaque) {
            const std::shared_ptr<const Mesh> mesh = m->GetMesh();
            const GpuMesh* gpu = mesh ? MeshOf(mesh) : nullptr;
            opaqueByModel.push_back({gpu ? gpu->vao : 0u, m});
        }
        std::stable_sort(opaqueByModel.begin(), opaqueByModel.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = opaqueByModel[i].second;
        // The shadow map first: the frame's target is then drawn into without a break (a software rasteriser
        // would otherwise write out and take up again its multisampled picture in the middle of the frame).
        const bool shadows = DrawShadowMap(camera, view, s);
        BindTarget();
        ClearFor(camera);
        UseLit(view, s, shadows);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        for (const MeshRenderer* m : opaque) DrawMesh(*m, view, s);
        if (frame.debugShapes && camera.SeesLayer(0)) drawCalls += debugShapes.Draw(*frame.debugShapes, view.viewProj, view.position);

        std::stable_sort(later.begin(), later.end(), [](const Later& a, const Later& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.distance > b.distance;
        });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Later& l : later) {
            if (auto* mesh = dynamic_cast<const MeshRenderer*>(l.r)) DrawMesh(*mesh, view, s);
            else if (auto* p = dynamic_cast<const ParticleSystemRenderer*>(l.r)) DrawParticles(*p, view, s);
            else if (auto* line = dynamic_cast<const LineRenderer*>(l.r)) DrawLine(*line, view, s);
            else if (auto* shadow = dynamic_cast<const BlobShadow*>(l.r)) DrawShadow(*shadow, view, s);
            else if (auto* sprite = dynamic_cast<const SpriteRenderer*>(l.r)) DrawSprite(*sprite, view, s);
            else if (auto* text = dynamic_cast<const TextMesh*>(l.r)) DrawTextMesh(*text, view, s);
        }
        glDepthMask(GL_TRUE);
    }

    // --- UI ------------------------------------------------------------------------------------------------
    void BeginFlat2D() {
        BindTarget();
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(targetWidth), 0.0f, static_cast<float>(targetHeight));
        UseFlat(ortho, nullptr, Vec3(0));
    }

    static void Rect2D(std::vector<Vertex>& v, const Rect& r, Vec2 uvA, Vec2 uvC, Color c) {
        Quad(v, {r.min.x, r.min.y, 0}, {r.max.x, r.min.y, 0}, {r.max.x, r.max.y, 0}, {r.min.x, r.max.y, 0}, uvA, uvC, c);
    }

    void DrawImage(const Image& image) {
        const Rect rect = image.WorldRect();
        if (rect.Empty() || image.color.a <= 0.0f) return;
        std::optional<Sprite> sprite = image.GetSprite();
        const Texture* tex = sprite ? SpriteTexture(*sprite) : nullptr;
        Vec2 uvA(0), uvC(1);
        if (tex) {
            uvA = sprite->rect.min / Vec2(tex->width, tex->height);
            uvC = sprite->rect.max / Vec2(tex->width, tex->height);
        }
        std::vector<Vertex> v;
        Rect2D(v, rect, uvA, uvC, image.color);
        DrawVertices(v, tex);
    }

    void DrawTextIn(const std::string& text, float pixelSize, const Rect& rect, Text::Alignment alignment, Color color) {
        if (text.empty() || color.a <= 0.0f) return;
        auto [h, vPlace] = Placement(alignment);
        TextEntry* e = TextPicture(text, std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 512), h);
        if (!e) return;
        const float w = static_cast<float>(e->texture.width), ht = static_cast<float>(e->texture.height);
        float x = h == 0 ? rect.min.x : h == 1 ? rect.Center().x - w * 0.5f : rect.max.x - w;
        float y = vPlace == 0 ? rect.max.y - ht : vPlace == 1 ? rect.Center().y - ht * 0.5f : rect.min.y;
        x = std::round(x);
        y = std::round(y);
        std::vector<Vertex> v;
        Rect2D(v, Rect::FromMinSize({x, y}, {w, ht}), {0, 1}, {1, 0}, color);
        DrawVertices(v, &e->texture);
    }

    void DrawText(const Text& text) {
        const std::optional<UiFrame> f = RectTransform::FrameOf(text.GetGameObject());
        if (!f) return;
        const float scale = std::fabs(f->scale.y);
        DrawTextIn(text.text, text.fontSize * scale, text.WorldRect(), text.alignment, text.color);
    }

    void DrawUi(const std::vector<Canvas*>& canvases) {
        BeginFlat2D();
        for (Canvas* canvas : canvases) {
            // Nested canvases that override sorting draw their part by their own order, the rest in tree order.
            struct Item {
                Graphic* g;
                int order;
            };
            std::vector<Item> items;
            for (Graphic* g : canvas->GetGameObject().GetComponentsInChildren<Graphic>(false)) {
                if (!g->IsShown()) continue;
                int order = canvas->sortOrder;
                for (const Transform* t = &g->GetTransform(); t; t = t->Parent()) {
                    Canvas* c = t->GetGameObject().GetComponent<Canvas>();
                    if (c && c != canvas && c->overrideSorting && c->IsActiveAndEnabled()) {
                        order = c->sortOrder;
                        break;
                    }
                    if (c == canvas) break;
                }
                items.push_back({g, order});
            }
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
            for (const Item& item : items) {
                if (auto* image = dynamic_cast<Image*>(item.g)) DrawImage(*image);
                else if (auto* text = dynamic_cast<Text*>(item.g)) DrawText(*text);
            }
        }
    }

    // UiPainter, for the overlay.
    Vec2 ScreenSize() const override { return {static_cast<float>(targetWidth), static_cast<float>(targetHeight)}; }
    void FillRect(const Rect& rect, Color color) override {
        std::vector<Vertex> v;
        Rect2D(v, rect, {0, 0}, {1, 1}, color);
        DrawVertices(v, nullptr);
    }
    void DrawText(const std::string& utf8, float pixelSize, const Rect& rect, Text::Alignment alignment,
                  Color color) override {
        DrawTextIn(utf8, pixelSize, rect, alignment, color);
    }
};

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
GlRenderBackend::~GlRenderBackend() = default;

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string& error, std::string* fontError) {
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (!impl->Init(error)) {
        if (error.empty()) error = "OpenGL resources could not be created";
        return nullptr;
    }
    std::string fontProblem;
    impl->fontsOk = impl->fonts.Open(fontProblem);
    if (!impl->fontsOk) {
        Log::Error("renderer: UI texts can't be drawn: " + fontProblem);
        if (fontError) *fontError = fontProblem;
    }
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

void GlRenderBackend::BeginFrame(const FrameInfo& frame) {
    m_impl->frame = frame;
    m_impl->frameStart = std::chrono::steady_clock::now();
    m_impl->drawCalls = 0;
    m_impl->EnsureTarget(frame.screenWidth, frame.screenHeight);
    m_impl->clearPending = true;
}

void GlRenderBackend::DrawCamera(const Camera& camera, const std::vector<Renderer*>& visible,
                                 const RenderSettings& settings) {
    m_impl->DrawCamera(camera, visible, settings);
}

void GlRenderBackend::DrawUi(const std::vector<Canvas*>& canvases) { m_impl->DrawUi(canvases); }

bool GlRenderBackend::DrawsDebugShapes() const { return m_impl->debugShapesReady; }

void GlRenderBackend::EndFrame() {
    if (m_impl->overlay) {
        m_impl->BeginFlat2D();
        m_impl->overlay(*m_impl);
    }
    if (m_impl->frame.frame % 60 == 0) m_impl->DropOldTexts(false);
    m_impl->BindTarget();
    m_impl->Resolve();
    m_impl->haveFrame = true;
    m_impl->lastDrawCalls = m_impl->drawCalls;
    m_impl->PresentNow();
    m_impl->lastFrameSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_impl->frameStart).count();
}

PixelImage GlRenderBackend::ReadPixels(int x, int y, int width, int height) {
    PixelImage image;
    Impl& m = *m_impl;
    if (!m.haveFrame || width <= 0 || height <= 0) return image;
    x = std::max(0, x);
    y = std::max(0, y);
    width = std::min(width, m.targetWidth - x);
    height = std::min(height, m.targetHeight - y);
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.FinishedFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL reads rows from the bottom up, as the engine keeps them.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    return image;
}

void GlRenderBackend::SetOverlay(std::function<void(UiPainter&)> overlay) { m_impl->overlay = std::move(overlay); }

void GlRenderBackend::SetPresentSize(int width, int height) {
    m_impl->presentWidth = std::max(1, width);
    m_impl->presentHeight = std::max(1, height);
    m_impl->presentSizeSet = true;
}

void GlRenderBackend::SetNoWindow() { m_impl->noWindow = true; }

void GlRenderBackend::Present() { m_impl->PresentNow(); }

void GlRenderBackend::SetShadows(bool on) { m_impl->shadowsOn = on; }
void GlRenderBackend::SetSamples(int samples) { m_impl->wantedSamples = std::max(1, samples); }

std::string GlRenderBackend::DescribeContext() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + str(GL_VERSION) + " on " + str(GL_RENDERER);
}

int GlRenderBackend::DrawCalls() const { return m_impl->lastDrawCalls; }
double GlRenderBackend::LastFrameSeconds() const { return m_impl->lastFrameSeconds; }

}  // namespace quill
