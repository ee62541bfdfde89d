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
#include <string_view>
#include <unordered_map>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PixelBuffer.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Frustum.h"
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

// What holds for a whole camera, set once per camera in one buffer that both programs read (std140 layout,
// mirrored by FrameConstants below).
const char* kFrameBlock = R"(
layout(std140) uniform FrameConstants {
    mat4 uViewProj;       // the camera's
    mat4 uShadowMatrix;   // world to the sun's shadow map
    vec4 uSunDirection;   // xyz: the way the light travels
    vec4 uSunColor;       // rgb
    vec4 uAmbient;        // rgb
    vec4 uFogColor;
    vec4 uFogParams;      // density, start, end, mode (0 none, 1 linear, 2 exponential, 3 exponential squared)
    vec4 uCameraPosition; // xyz; w: how far off a surface the shadow map is looked up
};
)";

const char* kLitVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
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
    vShadow = uShadowMatrix * vec4(vWorld + n * uCameraPosition.w, 1.0);
    vUv = aUv * uTexST.xy + uTexST.zw;
    gl_Position = uViewProj * world;
}
)";

// The fog colour as the shader mixes it: given as it looks, decoded where the shader lights in linear space.
const char* kFogScreen = "vec3 FogColor();\n";
const char* kFogColorAsIs = "vec3 FogColor() { return uFogColor.rgb; }\n";
const char* kFogColorLinear = "vec3 FogColor() { return uFogColor.rgb * uFogColor.rgb; }\n";

const char* kFogFunction = R"(
vec3 ApplyFog(vec3 color, vec3 world, bool on) {
    int mode = int(uFogParams.w);
    if (!on || mode == 0) return color;
    float d = distance(world, uCameraPosition.xyz);
    float f = 1.0;
    if (mode == 1) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
    else if (mode == 2) f = exp(-uFogParams.x * d);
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
    float facing = dot(n, -uSunDirection.xyz);
    float diffuse = abs(facing);
    if (facing < 0.0) diffuse *= 0.35;
    else diffuse *= mix(0.35, 1.0, SunLight());
    // The light's own colours are taken as linear amounts (a warm sun tints, it doesn't recolour).
    vec3 lit = albedo * (uAmbient.rgb + uSunColor.rgb * diffuse);
    fragColor = vec4(ToScreen(ApplyFog(lit, vWorld, true)), base.a);
}
)";

// Flat geometry goes through the camera's matrix, or through its own (the UI's pixels, the sky's screen) without fog.
const char* kFlatVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uOwnViewProj;
uniform int uOwnSpace;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = (uOwnSpace != 0 ? uOwnViewProj : uViewProj) * vec4(aPosition, 1.0);
}
)";

const char* kFlatFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform int uOwnSpace;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    fragColor = vec4(ApplyFog(c.rgb, vWorld, uOwnSpace == 0), c.a);
}
)";

// Edge smoothing of a one-sample frame, for software rasterisers where multisampling costs as much as the rest
// of the frame: where the 2 x 2 blends around a pixel differ in brightness, the pixel is blended along the edge
// they show (a few filtered look-ups; flat areas keep their colour). Drawn as one triangle over the screen.
const char* kSmoothVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kSmoothFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    // Most pixels are no edge: told by the pixel and the neighbours above and to the right, read unfiltered
    // (cheap); an edge on the other sides is the neighbour's to smooth.
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uScene, 0) - 1;
    vec4 centre = texelFetch(uScene, at, 0);
    float m = Luma(centre.rgb);
    float n = Luma(texelFetch(uScene, min(at + ivec2(0, 1), last), 0).rgb);
    float e = Luma(texelFetch(uScene, min(at + ivec2(1, 0), last), 0).rgb);
    float top = max(m, max(n, e));
    if (top - min(m, min(n, e)) < max(0.04, top * 0.15)) {
        fragColor = centre;
        return;
    }
    float nw = Luma(texture(uScene, vUv + vec2(-0.5, 0.5) * uTexel).rgb);
    float ne = Luma(texture(uScene, vUv + vec2(0.5, 0.5) * uTexel).rgb);
    float sw = Luma(texture(uScene, vUv + vec2(-0.5, -0.5) * uTexel).rgb);
    float se = Luma(texture(uScene, vUv + vec2(0.5, -0.5) * uTexel).rgb);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.15)) {
        fragColor = centre;
        return;
    }
    // Across the brightness change is the gradient; the edge runs at right angles to it.
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-4.0), vec2(4.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv - dir / 6.0).rgb + texture(uScene, vUv + dir / 6.0).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    // The wider blend reached past the edge into something else: the narrow one.
    float lb = Luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, centre.a);
}
)";

// The uniform block's layout on the C++ side (std140: every member here is a whole number of vec4s).
struct FrameConstants {
    Mat4 viewProj{1.0f};
    Mat4 shadowMatrix{1.0f};
    Vec4 sunDirection{0.0f};
    Vec4 sunColor{0.0f};
    Vec4 ambient{0.0f};
    Vec4 fogColor{0.0f};
    Vec4 fogParams{0.0f};
    Vec4 cameraPosition{0.0f};
};
static_assert(sizeof(FrameConstants) == 2 * 64 + 6 * 16, "std140 layout of FrameConstants");
constexpr GLuint kFrameBinding = 0;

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
    GLuint frameUbo = 0;      // FrameConstants
    FrameConstants constants;  // as last written to it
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
    // Samples per pixel asked for (0: as suits the context: one with edge smoothing in a window on a software
    // rasteriser, else 4), and edge smoothing asked for (-1: as suits the context).
    int wantedSamples = 0;
    int wantedSmoothing = -1;
    bool softwareGl = false;
    int samples = 1;
    // Edge smoothing: the frame's 3D is drawn into `sceneTexture` and smoothed into the finished frame when the
    // first UI is drawn (the UI itself stays sharp); later draws of the frame, cameras too, go to the finished
    // frame (the window when it has a depth buffer, else the off-screen one, with the frame's depth).
    Program smooth;
    GLuint emptyVao = 0;
    GLuint sceneTexture = 0;
    bool targetSmooths = false;      // the target is made for smoothing
    bool smoothedThisFrame = false;
    // The sun's shadow map (off when the context can't make one, or when switched off).
    ShadowPass shadowPass;
    bool shadowsReady = false;
    bool shadowsOn = true;
    // The frame's debug shapes, drawn after the opaque meshes (off when the context can't build their program).
    GlDebugShapes debugShapes;
    bool debugShapesReady = false;
    // Per camera, kept between frames so drawing allocates nothing.
    struct OpaqueItem {
        const MeshRenderer* r;
        GLuint model;       // its mesh's vertex array (0: none)
        float distance;     // along the camera's view
        float modelNear;    // the nearest distance of any mesh of its model
        size_t order;       // in the scene's order
    };
    std::vector<OpaqueItem> opaque;
    std::vector<const MeshRenderer*> outOfView;  // given by the render system before each camera
    std::vector<Vertex> scratch;                 // the vertices of one streamed draw
    int targetWidth = 0;
    int targetHeight = 0;
    int presentWidth = 0;
    int presentHeight = 0;
    bool presentSizeSet = false;
    bool noWindow = false;
    bool haveFrame = false;
    // Frames the window shows at their own size go straight to its framebuffer: drawn there with one sample
    // (the window needs a depth buffer for that), or resolved there from the multisampled target in one blit.
    // The off-screen picture is then only for scaling, for a window without depth, and for keeping frames.
    bool windowHasDepth = false;
    bool keepFrames = false;
    bool resolveToWindowFails = false;  // the driver refused the one-blit resolve once: two steps from then on
    bool drawDirect = false;            // this frame is drawn into the window's framebuffer
    bool finishedInWindow = false;      // the last finished frame is only in the window's back buffer

    FrameInfo frame;
    std::chrono::steady_clock::time_point frameStart;
    double lastFrameSeconds = 0.0;
    int drawCalls = 0;
    int lastDrawCalls = 0;
    int lastShadowCasters = 0;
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
    // By size, alignment and text; looked up by a view of the text, so finding a picture builds no string.
    struct TextKey {
        int pixelSize;
        int align;
        std::string text;
    };
    struct TextKeyView {
        int pixelSize;
        int align;
        std::string_view text;
    };
    struct TextKeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.pixelSize != b.pixelSize) return a.pixelSize < b.pixelSize;
            if (a.align != b.align) return a.align < b.align;
            return std::string_view(a.text) < std::string_view(b.text);
        }
    };
    std::map<TextKey, TextEntry, TextKeyLess> texts;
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
        if (sceneTexture) glDeleteTextures(1, &sceneTexture);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (smooth.id) glDeleteProgram(smooth.id);
        glDeleteBuffers(1, &streamVbo);
        glDeleteBuffers(1, &frameUbo);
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
        const std::string header = std::string("#version 330 core\n") + kFrameBlock;
        lit.id = LinkShaders(header + kLitVertexBody,
                             header + kFogScreen + kFogFunction + kFogColorLinear + kLitFragmentBody, error);
        if (!lit.id) return false;
        flat.id = LinkShaders(header + kFlatVertexBody,
                              header + kFogScreen + kFogFunction + kFogColorAsIs + kFlatFragmentBody, error);
        if (!flat.id) return false;
        for (GLuint program : {lit.id, flat.id}) {
            const GLuint block = glGetUniformBlockIndex(program, "FrameConstants");
            if (block == GL_INVALID_INDEX) {
                error = "the shaders' frame constants block is missing";
                return false;
            }
            glUniformBlockBinding(program, block, kFrameBinding);
        }
        glGenBuffers(1, &frameUbo);
        glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameConstants), nullptr, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, frameUbo);
        smooth.id = LinkShaders(kSmoothVertex, kSmoothFragment, error);
        if (!smooth.id) return false;
        glUseProgram(smooth.id);
        glUniform1i(smooth.At("uScene"), 0);
        glGenVertexArrays(1, &emptyVao);
        const GLubyte* renderer = glGetString(GL_RENDERER);
        const std::string rendererName = renderer ? reinterpret_cast<const char*>(renderer) : "";
        softwareGl = rendererName.find("llvmpipe") != std::string::npos ||
                     rendererName.find("softpipe") != std::string::npos ||
                     rendererName.find("SWR") != std::string::npos;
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
        windowHasDepth = WindowHasDepth();
        shadowsReady = shadowPass.Init(shadowError);
        if (!shadowsReady) Log::Warning("renderer: no shadow map (" + shadowError + "); objects cast no shadows");
        std::string debugError;
        debugShapesReady = debugShapes.Init(debugError);
        if (!debugShapesReady) Log::Warning("renderer: no debug shapes (" + debugError + ")");
        glUseProgram(lit.id);
        glUniform1i(lit.At("uTexture"), 0);
        glUniform1i(lit.At("uShadowMap"), 1);
        glUseProgram(flat.id);
        glUniform1i(flat.At("uTexture"), 0);
        glUseProgram(0);
        return glGetError() == GL_NO_ERROR;
    }

    // --- target --------------------------------------------------------------------------------------------
    void EnsureTarget(int width, int height) {
        width = std::max(1, width);
        height = std::max(1, height);
        GLint most = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        const bool softwareWindow = softwareGl && !noWindow;
        const int asked = wantedSamples > 0 ? wantedSamples : softwareWindow ? 1 : 4;
        const int want = std::clamp(asked, 1, std::max(1, static_cast<int>(most)));
        const bool smoothing = want == 1 && (wantedSmoothing >= 0 ? wantedSmoothing == 1 : softwareWindow && wantedSamples == 0);
        if (fbo && width == targetWidth && height == targetHeight && want == samples && smoothing == targetSmooths)
            return;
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
        targetSmooths = smoothing && samples == 1;
        if (targetSmooths) {
            // The picture to smooth is a texture the smoothing pass reads.
            if (!sceneTexture) glGenTextures(1, &sceneTexture);
            glBindTexture(GL_TEXTURE_2D, sceneTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture, 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
                targetSmooths = false;
            }
        }
        if (samples > 1 || targetSmooths) {
            if (!resolveFbo) {
                glGenFramebuffers(1, &resolveFbo);
                glGenRenderbuffers(1, &resolveColor);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
            // A smoothed frame's later cameras draw here with the frame's own depth (one sample, so it fits).
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      targetSmooths ? depthBuffer : 0);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        }
        targetWidth = width;
        targetHeight = height;
        haveFrame = false;
    }

    // The frame's target, cleared to black first thing in the frame (what no camera covers stays black).
    bool clearPending = false;
    // The framebuffer this frame draws into now.
    GLuint DrawFbo() const {
        if (smoothedThisFrame) return smoothedInWindow ? 0 : resolveFbo;
        return drawDirect ? 0 : fbo;
    }
    bool smoothedInWindow = false;

    void BindTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
        glViewport(0, 0, targetWidth, targetHeight);
        if (!clearPending) return;
        clearPending = false;
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Where a finished frame's pixels are read from.
    GLuint FinishedFbo() const { return finishedInWindow ? 0 : samples > 1 || targetSmooths ? resolveFbo : fbo; }

    // Whether the window's framebuffer has a depth buffer (asked once: the window's pixel format is fixed).
    static bool WindowHasDepth() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        // Without one, some drivers answer with an error rather than 0.
        bool failed = false;
        while (glGetError() != GL_NO_ERROR) failed = true;
        return !failed && bits > 0;
    }

    // Decides where this frame is drawn (after EnsureTarget).
    bool WindowSized() const {
        return !noWindow && (!presentSizeSet || (presentWidth == targetWidth && presentHeight == targetHeight));
    }

    void ChooseTarget() {
        drawDirect = WindowSized() && !keepFrames && samples == 1 && !targetSmooths && windowHasDepth;
        smoothedThisFrame = false;
    }

    // Smooths the 3D drawn so far into the finished frame (the window when it shows the frame as it is), once.
    void SmoothNow() {
        if (!targetSmooths || smoothedThisFrame) return;
        BindTarget();  // the frame's clear, when nothing drew yet
        // Into the window only when it has depth of its own for the cameras that may still come.
        smoothedInWindow = WindowSized() && !keepFrames && windowHasDepth;
        smoothedThisFrame = true;
        BindTarget();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glUseProgram(smooth.id);
        glUniform2f(smooth.At("uTexel"), 1.0f / targetWidth, 1.0f / targetHeight);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneTexture);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++drawCalls;
    }

    // Finishes the frame: into the window when it shows it as it is, else into the off-screen picture that the
    // window is then given scaled.
    void FinishFrame() {
        const bool windowSized = WindowSized();
        finishedInWindow = false;
        if (drawDirect) {
            finishedInWindow = true;
            return;
        }
        if (targetSmooths) {
            SmoothNow();
            finishedInWindow = smoothedInWindow;
            if (!finishedInWindow) PresentNow();
            return;
        }
        if (samples > 1 && windowSized && !keepFrames && !resolveToWindowFails) {
            while (glGetError() != GL_NO_ERROR) {
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            // Formats of the two that differ (the window's may have no alpha) can make a driver refuse.
            if (glGetError() == GL_NO_ERROR) {
                finishedInWindow = true;
                return;
            }
            resolveToWindowFails = true;
            Log::Warning("renderer: the window can't take the multisampled frame in one step; it is resolved first");
        }
        Resolve();
        PresentNow();
    }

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
        // A frame that went straight to the window is shown by the swap; there is no copy to show again.
        if (!fbo || !haveFrame || noWindow || finishedInWindow) return;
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
        auto it = texts.find(TextKeyView{pixelSize, align, text});
        if (it == texts.end()) {
            TextBitmap bitmap = fonts.Render(text, pixelSize, align);
            if (bitmap.width == 0) return nullptr;
            if (texts.size() >= kMaxTextEntries) DropOldTexts(true);
            TextEntry e;
            e.texture = Upload(bitmap.width, bitmap.height, bitmap.rgba.data(), true);
            e.lineHeight = bitmap.lineHeight;
            it = texts.emplace(TextKey{pixelSize, align, text}, e).first;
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
    // The flat program in the camera's space, with its fog (the camera's constants are in the block).
    void UseFlat() {
        glUseProgram(flat.id);
        if (flatOwnSpace != 0) glUniform1i(flat.At("uOwnSpace"), 0);
        flatOwnSpace = 0;
    }
    // The flat program in a space of its own (the UI's pixels, the screen for the sky), without fog.
    void UseFlatOwn(const Mat4& viewProj) {
        glUseProgram(flat.id);
        glUniformMatrix4fv(flat.At("uOwnViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        if (flatOwnSpace != 1) glUniform1i(flat.At("uOwnSpace"), 1);
        flatOwnSpace = 1;
    }
    int flatOwnSpace = -1;  // as last set: -1 not yet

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

    // The streamed vertices' buffer, emptied (kept between draws so drawing allocates nothing once it has grown).
    std::vector<Vertex>& Scratch() {
        scratch.clear();
        return scratch;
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
            case CameraClearFlags::Skybox:  // the sky is drawn after the opaque meshes
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
    }

    // The sky: a gradient from a pale horizon to a deeper blue overhead, following the camera's pitch, at the far
    // plane where nothing was drawn (depth tested, not written).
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
        std::vector<Vertex>& v = Scratch();
        constexpr int kBands = 16;
        for (int i = 0; i < kBands; ++i) {
            float y0 = -1.0f + 2.0f * i / kBands, y1 = -1.0f + 2.0f * (i + 1) / kBands;
            Color c0 = colorAt(y0), c1 = colorAt(y1);
            v.push_back(MakeVertex({-1, y0, 1}, {0, 0}, c0));
            v.push_back(MakeVertex({1, y0, 1}, {0, 0}, c0));
            v.push_back(MakeVertex({1, y1, 1}, {0, 0}, c1));
            v.push_back(MakeVertex({-1, y0, 1}, {0, 0}, c0));
            v.push_back(MakeVertex({1, y1, 1}, {0, 0}, c1));
            v.push_back(MakeVertex({-1, y1, 1}, {0, 0}, c1));
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        UseFlatOwn(Mat4(1.0f));
        DrawVertices(v, nullptr);
        glDepthMask(GL_TRUE);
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

    // Writes the camera's constants into the block (fresh storage each time, so draws of an earlier camera that
    // still read the old values never have to finish first).
    void WriteConstants(const CameraView& view, const RenderSettings& s, bool shadows) {
        FrameConstants& c = constants;
        c.viewProj = view.viewProj;
        c.shadowMatrix = shadows ? lightViewProj : Mat4(1.0f);
        c.sunDirection = Vec4(view.sunDirection, 0.0f);
        c.sunColor = Vec4(view.sunColor, 0.0f);
        c.ambient = Vec4(s.ambientColor.r, s.ambientColor.g, s.ambientColor.b, 0.0f);
        c.fogColor = Vec4(s.fogColor.r, s.fogColor.g, s.fogColor.b, s.fogColor.a);
        int mode = 0;
        if (s.fog) mode = s.fogMode == FogMode::Linear ? 1 : s.fogMode == FogMode::Exponential ? 2 : 3;
        c.fogParams = Vec4(s.fogDensity, s.fogStart, s.fogEnd, static_cast<float>(mode));
        c.cameraPosition = Vec4(view.position, shadows ? shadowTexelWorld * 1.5f : 0.0f);
        glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameConstants), &c, GL_DYNAMIC_DRAW);
    }

    // The lit program with the camera's shadow map.
    void UseLit(bool shadows) {
        shadowsThisCamera = shadows;
        glUseProgram(lit.id);
        if (shadows) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowPass.DepthTexture());
            glActiveTexture(GL_TEXTURE0);
        }
    }

    Mat4 lightViewProj{1.0f};
    int shadowCasters = 0;  // drawn into the map this frame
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
        // Casters are what the map's box holds: the opaque meshes in view and those out of it that throw their
        // shadow into it. Depth alone is written, so the order doesn't change the map.
        const Frustum light(lightViewProj);
        shadowPass.Begin(lightViewProj);
        auto cast = [&](const MeshRenderer& r) {
            if (!r.castShadows) return;
            const std::optional<Aabb> box = r.WorldBounds();
            if (box && !light.Overlaps(*box)) return;
            std::shared_ptr<const Mesh> mesh = r.GetMesh();
            GpuMesh* gpu = mesh ? MeshOf(mesh) : nullptr;
            if (!gpu) return;
            const Mat4 model = r.GetTransform().LocalToWorldMatrix();
            for (const GpuPart& part : gpu->parts) shadowPass.Draw(gpu->vao, model, part.first, part.count);
            ++shadowCasters;
        };
        for (const OpaqueItem& m : opaque) cast(*m.r);
        for (const MeshRenderer* r : outOfView) cast(*r);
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
        std::vector<Vertex>& v = Scratch();
        v.reserve(system->SimulationParticles().size() * 6);
        for (const Particle& p : system->SimulationParticles()) {
            const Vec3 c = Vec3(toWorld * Vec4(p.position, 1.0f));
            const float h = p.size * 0.5f;
            const Vec3 rx = view.right * h, uy = view.up * h;
            Quad(v, c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, {0, 0}, {1, 1}, Multiply(p.color, m.color));
        }
        UseFlat();
        DrawVertices(v, tex ? tex : &softDisc);
    }

    void DrawLine(const LineRenderer& r, const CameraView& view, const RenderSettings& s) {
        const std::vector<Vec3> points = r.WorldPositions();
        const Color color = Multiply(r.color, r.SharedMaterial().color);
        const float half = std::max(0.0f, r.width) * 0.5f;
        std::vector<Vertex>& v = Scratch();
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
        UseFlat();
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
        std::vector<Vertex>& v = Scratch();
        Quad(v, c - t * radius - b * radius, c + t * radius - b * radius, c + t * radius + b * radius,
             c - t * radius + b * radius, {0, 0}, {1, 1}, Color{0, 0, 0, at->alpha});
        UseFlat();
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
        std::vector<Vertex>& v = Scratch();
        Quad(v, at(lo.x, lo.y), at(hi.x, lo.y), at(hi.x, hi.y), at(lo.x, hi.y), uvA, uvC,
             Multiply(r.color, r.SharedMaterial().color));
        UseFlat();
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
        std::vector<Vertex>& v = Scratch();
        // Text pictures run top to bottom: the top edge takes v = 0.
        Quad(v, at(x0, y0), at(x0 + w, y0), at(x0 + w, y0 + h), at(x0, y0 + h), {0, 1}, {1, 0},
             Multiply(r.color, r.SharedMaterial().color));
        UseFlat();
        DrawVertices(v, &e->texture);
    }

    // Meshes of one model together (fewer state changes), the models by their nearest mesh and each model's
    // meshes from near to far: what is drawn first hides what is behind it before that is shaded. Ties keep the
    // scene's order and the model key is the vertex array, made in the order models are first drawn, so a frame
    // draws in the same order on every run (surfaces that touch then always resolve alike; addresses would not).
    void SortOpaque() {
        for (OpaqueItem& m : opaque) {
            const std::shared_ptr<const Mesh> mesh = m.r->GetMesh();
            const GpuMesh* gpu = mesh ? MeshOf(mesh) : nullptr;
            m.model = gpu ? gpu->vao : 0u;
        }
        auto byModel = [](const OpaqueItem& a, const OpaqueItem& b) {
            if (a.model != b.model) return a.model < b.model;
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.order < b.order;
        };
        std::sort(opaque.begin(), opaque.end(), byModel);
        for (size_t i = 0; i < opaque.size();) {
            size_t j = i;
            while (j < opaque.size() && opaque[j].model == opaque[i].model) ++j;
            for (size_t k = i; k < j; ++k) opaque[k].modelNear = opaque[i].distance;
            i = j;
        }
        std::stable_sort(opaque.begin(), opaque.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
            if (a.modelNear != b.modelNear) return a.modelNear < b.modelNear;
            return a.model < b.model;
        });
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
                if (mesh->SharedMaterial().color.a >= 0.999f) opaque.push_back({mesh, 0u, d, d, opaque.size()});
                else later.push_back({r, 0, d});
            } else if (dynamic_cast<const BlobShadow*>(r)) {
                later.push_back({r, -1000000, d});  // shadows lie on the ground, under every see-through thing
            } else if (auto* sprite = dynamic_cast<const SpriteRenderer*>(r)) {
                later.push_back({r, sprite->sortingOrder, d});
            } else {
                later.push_back({r, 0, d});
            }
        }
        SortOpaque();
        // The shadow map first: the frame's target is then drawn into without a break (a software rasteriser
        // would otherwise write out and take up again its multisampled picture in the middle of the frame).
        const bool shadows = DrawShadowMap(camera, view, s);
        // A camera after the UI of a smoothed frame draws onto the finished frame, over the UI, as it would
        // without smoothing.
        BindTarget();
        WriteConstants(view, s, shadows);
        ClearFor(camera);
        UseLit(shadows);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        for (const OpaqueItem& m : opaque) DrawMesh(*m.r, view, s);
        // The sky last of the opaque things, behind them all: only the pixels they left uncovered are shaded.
        if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(camera);
        if (frame.debugShapes && camera.SeesLayer(0))
            drawCalls += debugShapes.Draw(*frame.debugShapes, view.viewProj, view.position);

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
        SmoothNow();
        BindTarget();
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(targetWidth), 0.0f, static_cast<float>(targetHeight));
        UseFlatOwn(ortho);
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
        std::vector<Vertex>& v = Scratch();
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
        std::vector<Vertex>& v = Scratch();
        Rect2D(v, Rect::FromMinSize({x, y}, {w, ht}), {0, 1}, {1, 0}, color);
        DrawVertices(v, &e->texture);
    }

    void DrawText(const Text& text) {
        const std::optional<UiFrame> f = RectTransform::FrameOf(text.GetGameObject());
        if (!f) return;
        const float scale = std::fabs(f->scale.y);
        DrawTextIn(text.text, text.fontSize * scale, text.WorldRect(), text.alignment, text.color);
    }

    struct UiItem {
        Graphic* g;
        int order;
    };
    std::vector<UiItem> uiItems;  // reused

    void DrawUi(const std::vector<Canvas*>& canvases) {
        BeginFlat2D();
        for (Canvas* canvas : canvases) {
            // Nested canvases that override sorting draw their part by their own order, the rest in tree order.
            std::vector<UiItem>& items = uiItems;
            items.clear();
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
            std::stable_sort(items.begin(), items.end(), [](const UiItem& a, const UiItem& b) { return a.order < b.order; });
            for (const UiItem& item : items) {
                if (auto* image = dynamic_cast<Image*>(item.g)) DrawImage(*image);
                else if (auto* text = dynamic_cast<Text*>(item.g)) DrawText(*text);
            }
        }
    }

    // UiPainter, for the overlay.
    Vec2 ScreenSize() const override { return {static_cast<float>(targetWidth), static_cast<float>(targetHeight)}; }
    void FillRect(const Rect& rect, Color color) override {
        std::vector<Vertex>& v = Scratch();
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
    m_impl->shadowCasters = 0;
    m_impl->EnsureTarget(frame.screenWidth, frame.screenHeight);
    m_impl->ChooseTarget();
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
    m_impl->haveFrame = true;
    m_impl->FinishFrame();
    m_impl->lastDrawCalls = m_impl->drawCalls;
    m_impl->lastShadowCasters = m_impl->shadowCasters;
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
    glBindFramebuffer(GL_FRAMEBUFFER, m.DrawFbo());
    return image;
}

void GlRenderBackend::SetOverlay(std::function<void(UiPainter&)> overlay) { m_impl->overlay = std::move(overlay); }

void GlRenderBackend::SetPresentSize(int width, int height) {
    m_impl->presentWidth = std::max(1, width);
    m_impl->presentHeight = std::max(1, height);
    m_impl->presentSizeSet = true;
}

void GlRenderBackend::SetNoWindow() { m_impl->noWindow = true; }

void GlRenderBackend::SetKeepFrames(bool keep) { m_impl->keepFrames = keep; }

void GlRenderBackend::SetOutOfView(const std::vector<Renderer*>& renderers) {
    m_impl->outOfView.clear();
    for (Renderer* r : renderers)
        if (auto* mesh = dynamic_cast<const MeshRenderer*>(r); mesh && mesh->SharedMaterial().color.a >= 0.999f)
            m_impl->outOfView.push_back(mesh);
}

void GlRenderBackend::Present() { m_impl->PresentNow(); }

void GlRenderBackend::SetShadows(bool on) { m_impl->shadowsOn = on; }
void GlRenderBackend::SetSamples(int samples) { m_impl->wantedSamples = std::max(0, samples); }
void GlRenderBackend::SetEdgeSmoothing(int on) { m_impl->wantedSmoothing = on < 0 ? -1 : on > 0 ? 1 : 0; }
bool GlRenderBackend::EdgeSmoothing() const { return m_impl->targetSmooths; }

std::string GlRenderBackend::DescribeContext() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + str(GL_VERSION) + " on " + str(GL_RENDERER);
}

int GlRenderBackend::DrawCalls() const { return m_impl->lastDrawCalls; }
int GlRenderBackend::ShadowCasters() const { return m_impl->lastShadowCasters; }
bool GlRenderBackend::DrawsIntoWindow() const { return m_impl->finishedInWindow; }
int GlRenderBackend::Samples() const { return m_impl->samples; }
double GlRenderBackend::LastFrameSeconds() const { return m_impl->lastFrameSeconds; }

}  // namespace quill
