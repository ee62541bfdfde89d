/*
 * Keeps a record of the frame under way and swaps it in as the last frame once it is complete.
 * BeginFrame empties the record, DrawCamera and DrawUi append to it in call order, and EndFrame
 * publishes it together with its clear colour. Readers therefore see the previous frame until
 * EndFrame runs. SetOutOfView has to come before the DrawCamera it belongs to.
 */
#include "engine/render/NullRenderBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace quill {

void NullRenderBackend::BeginFrame(const FrameInfo& frame) {
    m_current = Frame{};
    m_current.frame = frame.frame;
    m_currentClear = Color::Black;
}

void NullRenderBackend::DrawCamera(const Camera& camera, const std::vector<Renderer*>& visible,
                                   const RenderSettings& settings) {
    CameraPass pass;
    pass.camera = const_cast<Camera*>(&camera);
    pass.fog = settings.fog;
    pass.renderers.reserve(visible.size());
    for (Renderer* r : visible) pass.renderers.emplace_back(r);
    // Handing the list over and clearing it ties it to this pass; a later camera without a list of
    // its own would otherwise inherit it.
    pass.outOfView = std::move(m_outOfView);
    m_outOfView.clear();
    m_current.cameras.push_back(std::move(pass));
    if (camera.clearFlags == CameraClearFlags::SolidColor) m_currentClear = camera.backgroundColor;
}

void NullRenderBackend::SetOutOfView(const std::vector<Renderer*>& renderers) {
    m_outOfView.assign(renderers.begin(), renderers.end());
}

void NullRenderBackend::DrawUi(const std::vector<Canvas*>& canvases) {
    for (Canvas* c : canvases) {
        m_current.canvases.emplace_back(c);
        // Paired with `canvases` by index: a canvas drawn after two cameras stores 2.
        m_current.camerasBefore.push_back(m_current.cameras.size());
    }
}

void NullRenderBackend::EndFrame() {
    m_last = std::move(m_current);
    m_current = Frame{};
    m_clear = m_currentClear;
    ++m_framesDrawn;
}

PixelImage NullRenderBackend::ReadPixels(int x, int y, int width, int height) {
    PixelImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    // Rounds to the nearest step: 0.5 becomes 127.5 and then 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    const uint8_t px[4] = {byte(m_clear.r), byte(m_clear.g), byte(m_clear.b), byte(m_clear.a)};
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) std::copy(px, px + 4, image.rgba.begin() + static_cast<long>(i));
    return image;
}

}  // namespace quill
