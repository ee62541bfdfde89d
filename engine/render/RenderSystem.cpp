/*
 * Drives the drawing of a frame, from the lists that cameras and renderers join and leave to
 * whichever backend is set. The install step adds the settings and the system to the runtime as
 * services and hooks RenderFrame to the Render stage. RenderFrame sorts the cameras, raises each
 * one's events around its draw, picks its renderers through VisibleRenderers and hands them to the
 * backend. The backend's answers about culling, UI and debug shapes decide how much of that work
 * is done.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/input/Screen.h"
#include "engine/physics/PhysicsMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshCache.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace quill {

RenderSystem::RenderSystem() : m_backend(std::make_unique<NullRenderBackend>()) {
    m_physicsModels = PhysicsMeshes::ModelSource().Bind([](std::string_view name) -> std::optional<PhysicsMesh> {
        std::shared_ptr<const Mesh> mesh = MeshCache::Find(name);
        if (!mesh) return std::nullopt;
        PhysicsMesh out;
        out.vertices = mesh->positions;
        out.indices.assign(mesh->indices.begin(), mesh->indices.end());
        return out;
    });
}
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Of(Runtime& runtime) { return runtime.Service<RenderSystem>(); }

RenderSystem* RenderSystem::Current() {
    Runtime* r = Runtime::Current();
    return r ? Of(*r) : nullptr;
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    m_backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
    // Recording must follow every backend change, because RenderFrame passes the shapes on only
    // while they are being recorded.
    m_debugShapes.SetRecording(m_backend->DrawsDebugShapes());
}

void RenderSystem::AddCamera(Camera& camera) {
    // The search makes a second add harmless, and appending keeps the enable order that
    // CamerasByDepth relies on for ties.
    if (std::find(m_cameras.begin(), m_cameras.end(), &camera) == m_cameras.end()) m_cameras.push_back(&camera);
}

void RenderSystem::RemoveCamera(Camera& camera) { std::erase(m_cameras, &camera); }

void RenderSystem::AddRenderer(Renderer& renderer) {
    // The stored index counts only if its slot really holds this renderer; the initial size_t(-1)
    // fails the range test.
    if (renderer.m_listIndex < m_renderers.size() && m_renderers[renderer.m_listIndex] == &renderer) return;
    renderer.m_listIndex = m_renderers.size();
    m_renderers.push_back(&renderer);
}

void RenderSystem::RemoveRenderer(Renderer& renderer) {
    const size_t i = renderer.m_listIndex;
    if (i >= m_renderers.size() || m_renderers[i] != &renderer) return;
    // Swap-remove: the draw order within a camera is the backend's business.
    m_renderers[i] = m_renderers.back();
    // Removing B from [A, B, C] gives [A, C] with C's index now 1. When the renderer is itself the
    // last, this writes its own index, so the reset to -1 has to come afterwards.
    m_renderers[i]->m_listIndex = i;
    m_renderers.pop_back();
    renderer.m_listIndex = static_cast<size_t>(-1);
}

std::vector<Camera*> RenderSystem::CamerasByDepth() const {
    std::vector<Camera*> out;
    out.reserve(m_cameras.size());
    for (Camera* c : m_cameras)
        if (c->IsActiveAndEnabled() && !c->IsDestroyPending()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

std::vector<Renderer*> RenderSystem::VisibleRenderers(const Camera& camera, std::vector<Renderer*>* outOfView) const {
    std::vector<Renderer*> out;
    if (outOfView) outOfView->clear();
    const bool cull = m_backend->CullsToView();
    // Without culling the identity matrix is a mere placeholder: the frustum is not consulted.
    const Frustum view(cull ? camera.ProjectionMatrix() * camera.ViewMatrix() : Mat4(1.0f));
    for (Renderer* r : m_renderers) {
        if (!r->IsDrawn() || !camera.SeesLayer(r->GetGameObject().Layer()) || !r->HasSomethingToDraw()) continue;
        if (cull) {
            const std::optional<Aabb> box = r->WorldBounds();
            if (box && !view.Overlaps(*box)) {
                if (outOfView) outOfView->push_back(r);
                continue;
            }
        }
        out.push_back(r);
    }
    return out;
}

void RenderSystem::RenderFrame(Runtime& runtime) {
    RenderSettings* settings = runtime.Service<RenderSettings>();
    RenderSettings fallback;
    // A reference, not a copy, so what a before-render handler changes in the runtime's settings
    // reaches the DrawCamera call that follows.
    const RenderSettings& s = settings ? *settings : fallback;

    m_backend->BeginFrame({Screen::Width(), Screen::Height(), runtime.GetTime().frameCount,
                           m_debugShapes.Recording() ? &m_debugShapes : nullptr});
    // A canvas that names a camera draws right after that camera (so later cameras draw over it); the others
    // draw over everything, each group by sortOrder.
    std::vector<Canvas*> canvases;
    if (m_backend->DrawsUi()) {
        for (Canvas* c : runtime.FindAllListed<Canvas>())
            if (c->IsShown() && c->IsRootCanvas()) canvases.push_back(c);
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    }
    auto drawCanvasesOf = [&](const Component* camera) {
        std::vector<Canvas*> part;
        for (Canvas* c : canvases)
            if (c->camera.Get() == camera) part.push_back(c);
        if (!part.empty()) m_backend->DrawUi(part);
    };
    for (Camera* camera : CamerasByDepth()) {
        // A handler of an earlier camera may have disabled or destroyed this one.
        Ref<Camera> alive(camera);
        if (!alive || !camera->IsActiveAndEnabled() || camera->IsDestroyPending()) continue;
        camera->BeforeRender().Raise(*camera);
        // Or its own before-render handler did.
        if (!alive || !camera->IsActiveAndEnabled()) continue;
        // Collected after the before-render event, so layers, transforms or renderers changed by a
        // handler count for this camera. The call clears m_outOfView first, so nothing carries
        // over from the previous camera.
        std::vector<Renderer*> visible = VisibleRenderers(*camera, &m_outOfView);
        if (m_backend->CullsToView()) m_backend->SetOutOfView(m_outOfView);
        m_backend->DrawCamera(*camera, visible, s);
        drawCanvasesOf(camera);
        if (alive) camera->AfterRender().Raise(*camera);
    }
    // Null matches the canvases without a camera; drawing them after the loop puts them on top.
    drawCanvasesOf(nullptr);
    m_backend->EndFrame();
}

namespace {
void Install(Runtime& runtime) {
    runtime.AddService(std::make_unique<RenderSettings>());
    RenderSystem& system = runtime.AddService(std::make_unique<RenderSystem>());
    Runtime* r = &runtime;
    // Clearing at the start of the frame rather than after drawing lets RenderFrame run twice with
    // the same shapes.
    runtime.AddStageHook(FrameStage::BeginFrame, [&system] { system.Shapes().Clear(); });
    runtime.AddStageHook(FrameStage::Render, [&system, r] { system.RenderFrame(*r); });
}
const bool kInstalled = RuntimeModule::Register("render", 900, Install);
}  // namespace

}  // namespace quill
