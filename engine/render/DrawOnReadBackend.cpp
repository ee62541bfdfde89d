/*
 * Turns each frame into a list of passes and replays that list to the wrapped backend on the
 * frame's first ReadPixels. BeginFrame empties the list, and DrawCamera and DrawUi add to it in
 * call order. Objects are held as Refs rather than pointers, so the replay can drop those that
 * have gone.
 */
#include "engine/render/DrawOnReadBackend.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace quill {

DrawOnReadBackend::DrawOnReadBackend(std::unique_ptr<RenderBackend> inner) : m_inner(std::move(inner)) {}

void DrawOnReadBackend::BeginFrame(const FrameInfo& frame) {
    m_frame = frame;
    m_passes.clear();
    m_began = true;
    m_drawn = false;
}

void DrawOnReadBackend::DrawCamera(const Camera& camera, const std::vector<Renderer*>& visible,
                                   const RenderSettings& settings) {
    Pass& pass = m_passes.emplace_back();
    pass.camera = &camera;
    pass.settings = settings;
    pass.renderers.assign(visible.begin(), visible.end());
    // The list belongs to this camera alone: clearing after the move leaves the member empty, so a
    // later camera without its own SetOutOfView call starts with none.
    pass.outOfView = std::move(m_outOfView);
    m_outOfView.clear();
}

void DrawOnReadBackend::SetOutOfView(const std::vector<Renderer*>& renderers) {
    m_outOfView.assign(renderers.begin(), renderers.end());
}

void DrawOnReadBackend::DrawUi(const std::vector<Canvas*>& canvases) {
    Pass& pass = m_passes.emplace_back();
    pass.ui = true;
    pass.canvases.assign(canvases.begin(), canvases.end());
}

PixelImage DrawOnReadBackend::ReadPixels(int x, int y, int width, int height) {
    if (m_began && !m_drawn) {
        // Set before the replay, so a second read in the same frame goes straight to the wrapped
        // backend's pixels.
        m_drawn = true;
        ++m_framesDrawn;
        m_inner->BeginFrame(m_frame);
        std::vector<Renderer*> visible;
        std::vector<Canvas*> canvases;
        for (const Pass& pass : m_passes) {
            if (pass.ui) {
                canvases.clear();
                for (const Ref<Canvas>& c : pass.canvases)
                    if (Canvas* live = c.Get()) canvases.push_back(live);
                if (!canvases.empty()) m_inner->DrawUi(canvases);
                continue;
            }
            const Camera* camera = pass.camera.Get();
            if (!camera) continue;
            if (m_inner->CullsToView()) {
                visible.clear();
                for (const Ref<Renderer>& r : pass.outOfView)
                    if (Renderer* live = r.Get()) visible.push_back(live);
                // Must come before DrawCamera, since the list is for the camera drawn next.
                m_inner->SetOutOfView(visible);
            }
            visible.clear();
            for (const Ref<Renderer>& r : pass.renderers)
                if (Renderer* live = r.Get()) visible.push_back(live);
            m_inner->DrawCamera(*camera, visible, pass.settings);
        }
        m_inner->EndFrame();
    }
    return m_inner->ReadPixels(x, y, width, height);
}

}  // namespace quill
