#include "engine/desktop/DesktopSession.h"

#include <chrono>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/desktop/DesktopAdOverlay.h"
#include "engine/desktop/PlaybackControl.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/platform/NativeAdHost.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace quill {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultFrameRate = 60;
// While paused, the loop looks at the window this often.
constexpr int kPausedPollMs = 100;

double SecondsOf(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

// What the render system draws through: the window's renderer, or, for a simulated frame that isn't shown (a
// watched run faster than the display), nothing. The render system's walk and the cameras' render events run
// the same either way, so a skipped drawing changes nothing the game sees.
class DesktopSession::GatedBackend final : public RenderBackend {
public:
    explicit GatedBackend(std::unique_ptr<GlRenderBackend> gl) : m_gl(std::move(gl)) {}
    bool draw = true;

    const char* Name() const override { return m_gl->Name(); }
    void BeginFrame(const FrameInfo& frame) override {
        m_drawing = draw;
        if (m_drawing) m_gl->BeginFrame(frame);
    }
    void DrawCamera(const Camera& camera, const std::vector<quill::Renderer*>& visible,
                    const RenderSettings& settings) override {
        if (m_drawing) m_gl->DrawCamera(camera, visible, settings);
    }
    bool CullsToView() const override { return m_gl->CullsToView(); }
    void SetOutOfView(const std::vector<quill::Renderer*>& renderers) override {
        if (m_drawing) m_gl->SetOutOfView(renderers);
    }
    bool DrawsUi() const override { return draw && m_gl->DrawsUi(); }
    bool DrawsDebugShapes() const override { return m_gl->DrawsDebugShapes(); }
    void DrawUi(const std::vector<Canvas*>& canvases) override {
        if (m_drawing) m_gl->DrawUi(canvases);
    }
    void EndFrame() override {
        if (m_drawing) m_gl->EndFrame();
    }
    PixelImage ReadPixels(int x, int y, int width, int height) override { return m_gl->ReadPixels(x, y, width, height); }

private:
    std::unique_ptr<GlRenderBackend> m_gl;
    bool m_drawing = true;  // as `draw` was when this frame began
};

std::unique_ptr<DesktopSession> DesktopSession::Open(const DesktopWindow::Options& options, std::string& error) {
    std::unique_ptr<DesktopSession> s(new DesktopSession());
    s->m_window = DesktopWindow::Open(options, error);
    if (!s->m_window) return nullptr;
    s->m_overlay = std::make_shared<DesktopAdOverlay>();
    return s;
}

DesktopSession::~DesktopSession() { Detach(); }

bool DesktopSession::InstallRenderer(Runtime& runtime) {
    std::string error;
    std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(error);
    if (!backend) {
        Log::Error("the window can't draw: " + error);
        return false;
    }
    m_runtime = &runtime;
    m_backend = backend.get();
    m_context = backend->DescribeContext();
    m_backend->SetPresentSize(m_window->PixelWidth(), m_window->PixelHeight());
    auto gate = std::make_unique<GatedBackend>(std::move(backend));
    m_gate = gate.get();
    if (RenderSystem* render = RenderSystem::Of(runtime)) render->SetBackend(std::move(gate));
    return true;
}

void DesktopSession::Attach(Runtime& runtime, float fallbackDpi) {
    Detach();
    if (!InstallRenderer(runtime)) return;
    const float dpi = m_window->Dpi() > 0.0f ? m_window->Dpi() : fallbackDpi;
    Screen::Set(m_window->PixelWidth(), m_window->PixelHeight(), dpi);
    std::weak_ptr<DesktopAdOverlay> overlay = m_overlay;
    m_backend->SetOverlay([overlay](UiPainter& painter) {
        if (auto o = overlay.lock()) o->Draw(painter);
    });
    m_window->SetResizeHandler([this](int w, int h) {
        // The game sees the new size from the next frame on; the frame is drawn at it and shown 1:1.
        Screen::Set(w, h, m_window->Dpi() > 0.0f ? m_window->Dpi() : Screen::Dpi());
        if (m_backend) m_backend->SetPresentSize(w, h);
    });
    m_window->Input().SetInterceptor([this](const InputEvent& e) {
        return m_overlay->TakeInput(e, Vec2(Screen::Width(), Screen::Height()));
    });
    if (NativeAdHost* ads = NativeAdHost::Of(runtime)) ads->SetPresenter(m_overlay);
    if (AudioSystem* audio = AudioSystem::Of(runtime)) audio->SetCameraListensWithoutListener(true);
}

void DesktopSession::AttachPlayback(Runtime& runtime, PlaybackControl& control) {
    Detach();
    if (!InstallRenderer(runtime)) return;
    m_control = &control;
    // Drawn as headless pictures are (multisampled, no edge smoothing), so a watched run's screenshots are theirs.
    m_backend->SetSamples(4);
    m_backend->SetEdgeSmoothing(0);
    // A paused run shows its last frame again at each expose.
    m_backend->SetKeepFrames(true);
    m_backend->SetOverlay([this](UiPainter& painter) {
        if (m_control && !m_cleanFrame && m_runtime)
            m_control->Draw(painter, m_runtime->GetTime().unscaledTime, m_runtime->GetTime().frameCount);
    });
    // The window's size is only how big the frames are shown.
    m_window->SetResizeHandler([this](int w, int h) {
        if (m_backend) m_backend->SetPresentSize(w, h);
    });
    m_window->SetSuspendsApp(false);
    m_window->Input().SetInterceptor([this](const InputEvent& e) {
        if (e.kind == InputEvent::Kind::KeyDown && m_control) m_control->Press(e.key);
        return true;
    });
}

void DesktopSession::Detach() {
    if (!m_runtime) return;
    if (NativeAdHost* ads = NativeAdHost::Of(*m_runtime)) ads->SetPresenter(nullptr);
    if (RenderSystem* render = RenderSystem::Of(*m_runtime)) render->SetBackend(nullptr);
    m_window->Input().SetInterceptor({});
    m_window->SetResizeHandler({});
    m_window->SetSuspendsApp(true);
    m_backend = nullptr;
    m_gate = nullptr;
    m_control = nullptr;
    m_runtime = nullptr;
}

std::string DesktopSession::Describe() const {
    return std::to_string(m_window->PixelWidth()) + "x" + std::to_string(m_window->PixelHeight()) + ", " + m_context +
           (m_window->VsyncOn() ? ", vsync" : ", no vsync");
}

bool DesktopSession::Frame(double dt) {
    if (!m_runtime) return false;
    m_window->PumpEvents(*m_runtime, InputState::Current());
    if (m_window->Suspended()) {
        // One frame still runs, so the game hears of the suspension before everything stops.
        if (m_suspendShown) {
            if (m_window->TakeRedrawRequest() && m_backend) {
                m_backend->Present();
                m_window->Swap();
            }
            return false;
        }
        m_suspendShown = true;
    } else {
        m_suspendShown = false;
    }
    const Clock::time_point start = Clock::now();
    m_overlay->Update(dt);
    // The frame before a suspension is shown again at each expose: it is kept off-screen, not only in the window.
    if (m_backend) m_backend->SetKeepFrames(m_window->Suspended());
    m_runtime->Step(dt);
    const Clock::time_point stepped = Clock::now();
    m_window->Swap();
    const Clock::time_point shown = Clock::now();
    m_window->TakeRedrawRequest();
    // Showing the frame waits for the rasteriser to finish (and for vsync when it is on): that is drawing time.
    m_lastTiming.frameSeconds = SecondsOf(shown - start);
    m_lastTiming.renderSeconds = (m_backend ? m_backend->LastFrameSeconds() : 0.0) + SecondsOf(shown - stepped);
    return true;
}

int DesktopSession::PlaybackFrame(double realSeconds, double dt, const std::function<bool()>& finished,
                                  const std::function<bool()>& mustDraw, bool& ended) {
    if (!m_runtime || !m_control) {
        ended = true;
        return 0;
    }
    m_window->PumpEvents(*m_runtime, InputState::Current());
    const int steps = m_control->Advance(realSeconds);
    int ran = 0;
    for (; ran < steps; ++ran) {
        if (finished()) {
            ended = true;
            break;
        }
        // Only the frame that will be shown is drawn, and one a screenshot is taken of: the simulation's steps
        // are never skipped, the drawing of those the display can't show is.
        m_cleanFrame = mustDraw();
        if (m_gate) m_gate->draw = m_cleanFrame || ran + 1 == steps;
        m_runtime->Step(dt);
    }
    if (m_gate) m_gate->draw = true;
    m_cleanFrame = false;
    const bool changed = m_control->TakeChange();
    bool show = ran > 0;
    if (ran == 0 && changed) {
        // Paused: the last frame again, with the overlay as it is now.
        if (RenderSystem* render = RenderSystem::Of(*m_runtime)) render->RenderFrame(*m_runtime);
        show = true;
    } else if (ran == 0 && m_window->TakeRedrawRequest() && m_backend) {
        m_backend->Present();
        show = true;
    }
    if (show) m_window->Swap();
    if (ran > 0) m_window->TakeRedrawRequest();
    if (m_control->EndRequested() || m_window->CloseRequested() || finished()) ended = true;
    return ran;
}

void DesktopSession::RunPlayback(double dt, const std::function<bool()>& finished,
                                 const std::function<bool()>& mustDraw) {
    if (!m_runtime || !m_control) return;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kDefaultFrameRate));
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    bool ended = finished();
    while (!ended) {
        next += frame;
        Clock::time_point now = Clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else next = now;  // behind: the control already keeps a slow frame from owing a burst of steps
        now = Clock::now();
        const double real = SecondsOf(now - last);
        last = now;
        PlaybackFrame(real, dt, finished, mustDraw, ended);
    }
}

void DesktopSession::Run(const std::function<bool()>& finished, int target) {
    if (!m_runtime) return;
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    bool paused = false;
    while (!m_window->CloseRequested()) {
        int fps = target > 0 ? target : m_runtime->TargetFrameRate() > 0 ? m_runtime->TargetFrameRate() : kDefaultFrameRate;
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        Clock::time_point now = Clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else next = now;  // behind: no burst of frames to catch up
        now = Clock::now();
        double dt = SecondsOf(now - last);
        // Time spent paused is not a frame's time.
        if (paused) dt = 1.0 / fps;
        last = now;
        paused = !Frame(dt);
        if (finished()) break;
        if (paused) {
            m_window->WaitForEvent(kPausedPollMs);
            next = Clock::now();
        }
    }
}

}  // namespace quill
