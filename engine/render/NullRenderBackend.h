// The headless backend: draws nothing, but keeps what it was asked to draw in the last frame (cameras in order,
// their visible renderers, the fog each one saw, the UI canvases when asked to), so that culling and ordering are testable.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/RenderBackend.h"

namespace quill {

class NullRenderBackend : public RenderBackend {
public:
    struct CameraPass {
        Ref<Camera> camera;
        std::vector<Ref<Renderer>> renderers;
        bool fog = false;
        std::vector<Ref<Renderer>> outOfView;  // with culling on: on the camera's layers but outside its view
    };
    struct Frame {
        uint64_t frame = 0;
        std::vector<CameraPass> cameras;
        std::vector<Ref<Canvas>> canvases;
        std::vector<size_t> camerasBefore;  // per canvas: how many camera passes were drawn before it
    };

    const char* Name() const override { return "null"; }
    void BeginFrame(const FrameInfo& frame) override;
    void DrawCamera(const Camera& camera, const std::vector<Renderer*>& visible, const RenderSettings& settings) override;
    // Off by default: finding the canvases costs a walk over every component each frame.
    bool DrawsUi() const override { return m_recordUi; }
    void SetRecordUi(bool record) { m_recordUi = record; }
    void DrawUi(const std::vector<Canvas*>& canvases) override;
    // Off by default too (a box test per renderer each frame); when on, the left-out renderers are kept as well.
    bool CullsToView() const override { return m_cull; }
    void SetCullsToView(bool cull) { m_cull = cull; }
    void SetOutOfView(const std::vector<Renderer*>& renderers) override;
    void EndFrame() override;
    // Filled with the background colour of the last solid-colour camera of the last frame (else black).
    PixelImage ReadPixels(int x, int y, int width, int height) override;

    // The last finished frame.
    const Frame& LastFrame() const { return m_last; }
    uint64_t FramesDrawn() const { return m_framesDrawn; }

private:
    Frame m_current;
    Frame m_last;
    Color m_clear = Color::Black;
    Color m_currentClear = Color::Black;
    uint64_t m_framesDrawn = 0;
    bool m_recordUi = false;
    bool m_cull = false;
    std::vector<Ref<Renderer>> m_outOfView;
};

}  // namespace quill
