// A backend that draws a frame only when something reads its pixels: it keeps what the frame was asked to
// draw (each camera with its visible renderers and the settings it saw, and the canvases, in the order asked)
// and hands it to the backend it wraps at the first ReadPixels of that frame. Expects reads in the frame they
// are about (a headless run's screenshots: at the Render stage or in end-of-frame routines), before anything
// drawn there changes.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"

namespace quill {

class DrawOnReadBackend : public RenderBackend {
public:
    explicit DrawOnReadBackend(std::unique_ptr<RenderBackend> inner);

    const char* Name() const override { return m_inner->Name(); }
    void BeginFrame(const FrameInfo& frame) override;
    void DrawCamera(const Camera& camera, const std::vector<Renderer*>& visible,
                    const RenderSettings& settings) override;
    bool CullsToView() const override { return m_inner->CullsToView(); }
    // Kept with the camera drawn next, for the wrapped backend's shadows when the frame is drawn.
    void SetOutOfView(const std::vector<Renderer*>& renderers) override;
    bool DrawsUi() const override { return m_inner->DrawsUi(); }
    // The frame's shapes are still those of the frame when a read in it draws them.
    bool DrawsDebugShapes() const override { return m_inner->DrawsDebugShapes(); }
    void DrawUi(const std::vector<Canvas*>& canvases) override;
    void EndFrame() override {}
    // Draws the last frame first when it hasn't been drawn yet; objects destroyed since are left out.
    PixelImage ReadPixels(int x, int y, int width, int height) override;

    // Frames handed to the wrapped backend so far.
    uint64_t FramesDrawn() const { return m_framesDrawn; }

private:
    // One DrawCamera (a camera, its renderers, its settings) or one DrawUi (no camera, the canvases).
    struct Pass {
        bool ui = false;
        Ref<const Camera> camera;
        std::vector<Ref<Renderer>> renderers;
        std::vector<Ref<Renderer>> outOfView;
        RenderSettings settings;
        std::vector<Ref<Canvas>> canvases;
    };
    std::unique_ptr<RenderBackend> m_inner;
    FrameInfo m_frame;
    std::vector<Pass> m_passes;
    std::vector<Ref<Renderer>> m_outOfView;  // given for the next DrawCamera
    bool m_began = false;                    // a frame has been asked for
    bool m_drawn = false;                    // and handed on
    uint64_t m_framesDrawn = 0;
};

}  // namespace quill
