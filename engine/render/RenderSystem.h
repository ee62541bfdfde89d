// The per-runtime renderer: the lists of enabled cameras and renderers, the visibility walk (camera culling by
// layer, enabled renderers on active objects) and the backend it draws with, in the Render stage of each frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/DebugShapes.h"
#include "engine/render/RenderBackend.h"

namespace quill {

class Camera;
class Renderer;
class Runtime;

class RenderSystem {
public:
    RenderSystem();
    ~RenderSystem();

    // The runtime's render system (installed into every runtime by the render module).
    static RenderSystem* Of(Runtime& runtime);
    static RenderSystem* Current();

    // Replaces the backend (the window installs its own); nullptr restores the null backend.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& Backend() { return *m_backend; }
    // This frame's world-space debug shapes: recorded only while the backend draws them, forgotten at each
    // frame's start (so a frame drawn twice, or not at all, shows what its own frame added).
    DebugShapes& Shapes() { return m_debugShapes; }

    // Draws one frame: each enabled camera by depth with its before/after-render events, then the UI.
    void RenderFrame(Runtime& runtime);

    // Enabled cameras on active objects, by increasing depth (ties: the order they were enabled).
    std::vector<Camera*> CamerasByDepth() const;
    // What `camera` draws now: enabled renderers on active objects on its layers with something to draw, and,
    // when the backend culls, whose world box its view can see (renderers without a box are always kept).
    // `outOfView`, when given, gets the ones on its layers that the view test left out.
    std::vector<Renderer*> VisibleRenderers(const Camera& camera, std::vector<Renderer*>* outOfView = nullptr) const;
    size_t RendererCount() const { return m_renderers.size(); }

    // Kept up to date by cameras and renderers as they are enabled and disabled.
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);

private:
    std::unique_ptr<RenderBackend> m_backend;
    DebugShapes m_debugShapes;
    // Mesh colliders that name a content model get its triangles from the mesh cache.
    Connection m_physicsModels;
    std::vector<Camera*> m_cameras;  // in the order enabled
    std::vector<Renderer*> m_renderers;
    std::vector<Renderer*> m_outOfView;  // reused each camera
};

}  // namespace quill
