// The window's renderer, OpenGL 3.3 core: lit meshes (one directional light with a soft shadow map, and ambient;
// light added up in linear space, shown in sRGB) with vertex and material colours, textures and their offsets,
// fog, particles as camera-facing quads, line strips, blob shadows, world sprites and texts, then the UI canvases
// (images, sprites, texts with a CJK system font) and an optional overlay on top. A frame the window shows at its
// own size goes straight into the window's framebuffer (drawn there with one sample when the window has a depth
// buffer, resolved there from the 4x multisampled target in one blit, or smoothed there from a one-sample
// picture); an off-screen target is kept for scaling, for off-screen contexts and for frames asked to be kept.
// Screenshots read whichever holds the frame.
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
    // Keeps every finished frame in the off-screen target as well, so that Present can show it again: to be on
    // while the window pauses its frames (a frame that went straight to the window is gone after its swap).
    void SetKeepFrames(bool keep);
    // Copies the last finished frame to the window again (after an expose while frames are paused), when it
    // was kept off-screen.
    void Present();
    // The sun's shadow map (on by default), the samples per pixel (the driver's most at most, 1 turns
    // multisampling off) and the edge smoothing of one-sample frames (1 on, 0 off): for slow machines and for
    // measuring what they cost. By default (0 samples, -1 smoothing) a window on a software rasteriser draws
    // one sample and smooths edges (there 4x multisampling costs as much as the rest of the frame); other
    // contexts draw 4 samples.
    void SetShadows(bool on);
    void SetSamples(int samples);
    void SetEdgeSmoothing(int on);
    bool EdgeSmoothing() const;  // the last frame was smoothed

    // The context's version and renderer strings.
    std::string DescribeContext() const;
    // Culls each camera's renderers to its view; those left out may still cast into the shadow map.
    bool CullsToView() const override { return true; }
    void SetOutOfView(const std::vector<Renderer*>& renderers) override;

    // Draw calls issued in the last finished frame, the meshes drawn into its shadow map, whether it went
    // straight into the window (drawn or resolved there), the samples per pixel, and the seconds from its
    // BeginFrame to its EndFrame.
    int DrawCalls() const;
    int ShadowCasters() const;
    bool DrawsIntoWindow() const;
    int Samples() const;
    double LastFrameSeconds() const;

private:
    struct Impl;
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace quill
