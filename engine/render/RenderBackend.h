// What draws a frame: the render system hands a backend each camera with its visible renderers, in depth
// order, then the UI canvases last. Backends: NullRenderBackend (headless, draws nothing) and the window's.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/PixelBuffer.h"

namespace quill {

class Camera;
class Canvas;
class DebugShapes;
class Renderer;
class RenderSettings;

struct FrameInfo {
    int screenWidth = 0;
    int screenHeight = 0;
    uint64_t frame = 0;
    // The frame's debug shapes, for a backend that draws them (set only then); drawn in cameras that see layer 0.
    const DebugShapes* debugShapes = nullptr;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;

    virtual void BeginFrame(const FrameInfo& frame) = 0;
    // One enabled camera and the renderers it sees (enabled, on active objects, on its culling layers, with
    // something to draw). `settings` are read as they are at this moment (before-render handlers ran).
    virtual void DrawCamera(const Camera& camera, const std::vector<Renderer*>& visible, const RenderSettings& settings) = 0;
    // Whether the camera's list is cut to what its view can see (a box test per renderer, worth it when every
    // renderer drawn costs; a backend that draws nothing declines). A backend that culls is given, before each
    // DrawCamera, the renderers on the camera's layers left out that way: they may still cast shadows into it.
    virtual bool CullsToView() const { return true; }
    virtual void SetOutOfView(const std::vector<Renderer*>& renderers) { (void)renderers; }
    // Whether DrawUi wants the canvases (finding them walks every component, so a backend may decline).
    virtual bool DrawsUi() const { return true; }
    // The active root canvases, lowest sort order first: drawn over every camera.
    virtual void DrawUi(const std::vector<Canvas*>& canvases) = 0;
    // Whether DrawCamera draws the frame's debug shapes; when not, none are kept (headless pays nothing for them).
    virtual bool DrawsDebugShapes() const { return false; }
    virtual void EndFrame() = 0;
    // The last finished frame's pixels in a rectangle of the screen (screenshots); empty when unavailable.
    virtual PixelImage ReadPixels(int x, int y, int width, int height) = 0;
};

}  // namespace quill
