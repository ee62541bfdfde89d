#include "engine/desktop/DesktopSession.h"

#include <chrono>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/desktop/DesktopAdOverlay.h"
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

std::unique_ptr<DesktopSession> DesktopSession::Open(const DesktopWindow::Options& options, std::string& error) {
    std::unique_ptr<DesktopSession> s(new DesktopSession());
    s->m_window = DesktopWindow::Open(options, error);
    if (!s->m_window) return nullptr;
    s->m_overlay = std::make_shared<DesktopAdOverlay>();
    return s;
}

DesktopSession::~DesktopSession() { Detach(); }

void DesktopSession::Attach(Runtime& runtime, float fallbackDpi) {
    Detach();
    std::string error;
    std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(error);
    if (!backend) {
        Log::Error("the window can't draw: " + error);
        return;
    }
    m_runtime = &runtime;
    m_backend = backend.get();
    m_context = backend->DescribeContext();
    const float dpi = m_window->Dpi() > 0.0f ? m_window->Dpi() : fallbackDpi;
    Screen::Set(m_window->PixelWidth(), m_window->PixelHeight(), dpi);
    m_backend->SetPresentSize(m_window->PixelWidth(), m_window->PixelHeight());
    std::weak_ptr<DesktopAdOverlay> overlay = m_overlay;
    m_backend->SetOverlay([overlay](UiPainter& painter) {
        if (auto o = overlay.lock()) o->Draw(painter);
    });
    if (RenderSystem* render = RenderSystem::Of(runtime)) render->SetBackend(std::move(backend));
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

void DesktopSession::Detach() {
    if (!m_runtime) return;
    if (NativeAdHost* ads = NativeAdHost::Of(*m_runtime)) ads->SetPresenter(nullptr);
    if (RenderSystem* render = RenderSystem::Of(*m_runtime)) render->SetBackend(nullptr);
    m_window->Input().SetInterceptor({});
    m_window->SetResizeHandler({});
    m_backend = nullptr;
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
