// The window's renderer, OpenGL 3.3 core: lit meshes (one directional light with a soft shadow map, and ambient;
// light added up in linear space, shown in sRGB) with vertex and material colours, textures and their offsets,
// fog, particles as camera-facing quads, line strips, blob shadows, world sprites and texts, then the UI canvases
// (images, sprites, texts with a CJK system font) and an optional overlay on top. Frames are drawn into an
// off-screen target (4x multisampled where the driver offers it) that is copied to the window and read back for
// screenshots.
// Expects an OpenGL 3.3 core context current on the calling thread for its whole life.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace quill {

class UiPainter;

class GlRenderBackend : public RenderBackend {
public:
    // Builds the shaders and the shared resources in the current context; nullptr with `error` on failure.
    // Without a usable CJK font the UI texts are not drawn and `fontError` says what to install.
    static std::unique_ptr<GlRenderBackend> Create(std::string& error, std::string* fontError = nullptr);
    ~GlRenderBackend() override;

    const char* Name() const override { return "opengl"; }
    void BeginFrame(const FrameInfo& frame) override;
    void DrawCamera(const Camera& camera, const std::vector<Renderer*>& visible, const RenderSettings& settings) override;
    void DrawUi(const std::vector<Canvas*>& canvases) override;
    bool DrawsDebugShapes() const override;
    void EndFrame() override;
    PixelImage ReadPixels(int x, int y, int width, int height) override;

    // Drawn over the UI at the end of every frame (and so in screenshots).
    void SetOverlay(std::function<void(UiPainter&)> overlay);
    // The size of the window's drawable in pixels; each finished frame is scaled to it (default: the frame's size).
    void SetPresentSize(int width, int height);
    // There is no window (an off-screen context): finished frames stay in the off-screen target.
    void SetNoWindow();
    // Copies the last finished frame to the window again (after an expose while frames are paused).
    void Present();
    // The sun's shadow map (on by default) and the samples per pixel (4 by default; the driver's most at most,
    // 1 turns multisampling off): for slow machines and for measuring what they cost.
    void SetShadows(bool on);
    void SetSamples(int samples);

    // The context's version and renderer strings.
    std::string DescribeContext() const;
    // Draw calls issued in the last finished frame, and the seconds from its BeginFrame to its EndFrame.
    int DrawCalls() const;
    double LastFrameSeconds() const;

private:
    struct Impl;
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace quill
