#include "apps/quillbrook/WindowRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/desktop/DesktopSession.h"
#include "engine/input/Screen.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PixelBuffer.h"
#include "engine/render/ScreenCapture.h"

namespace quillbrook {

namespace {

// The window's size when --screen isn't given: the game's portrait proportions, fitted to the display.
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
// The same tolerance as the input script's times, so "1.0" meets the frame that starts after 60 frames of 1/60.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && x[0]) || (wayland && wayland[0]);
}

std::unique_ptr<quill::DesktopSession> OpenWindowFor(const RunOptions& o) {
    if (o.headless) return nullptr;
    if (!HasDisplay()) {
        std::fprintf(stderr, "quillbrook: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless "
                             "in real time\n");
        return nullptr;
    }
    quill::DesktopWindow::Options w;
    // A watched run keeps the screen it simulates whatever the window's size: its window shows the screen's
    // proportions, fitted to the display.
    const bool sized = o.screenGiven || o.FixedStep();
    w.width = sized ? o.screenWidth : kWindowWidth;
    w.height = sized ? o.screenHeight : kWindowHeight;
    // A size asked for in real-time play is kept as it is, so screenshots have exactly that size.
    w.fitToDisplay = !o.screenGiven || o.FixedStep();
    std::string error;
    std::unique_ptr<quill::DesktopSession> session = quill::DesktopSession::Open(w, error);
    if (!session) {
        std::fprintf(stderr, "quillbrook: %s; running headless in real time\n", error.c_str());
        return nullptr;
    }
    if (o.dtGiven && !o.FixedStep())
        std::fprintf(stderr, "quillbrook: --dt applies to runs of --input or --bot; the window measures its frames\n");
    return session;
}

ScreenshotSchedule::ScreenshotSchedule(std::vector<Screenshot> shots) : m_shots(std::move(shots)) {
    std::stable_sort(m_shots.begin(), m_shots.end(),
                     [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });
}

bool ScreenshotSchedule::DueAt(double frameStart) const {
    return m_next < m_shots.size() && m_shots[m_next].time <= frameStart + kTimeTolerance;
}

void ScreenshotSchedule::Install(quill::Runtime& runtime) {
    if (m_shots.empty()) return;
    quill::Runtime* r = &runtime;
    // Render-stage hooks run after the renderer's own: the frame is finished when this one runs.
    runtime.AddStageHook(quill::FrameStage::Render, [this, r] { TakeDue(*r); });
}

void ScreenshotSchedule::TakeDue(quill::Runtime& runtime) {
    while (DueAt(quill::Time::FrameStartTime())) {
        const Screenshot& shot = m_shots[m_next++];
        quill::PixelBuffer picture = quill::CaptureScreen(runtime, 0, 0, quill::Screen::Width(), quill::Screen::Height());
        std::string error;
        std::vector<uint8_t> png = picture.Empty() ? std::vector<uint8_t>{} : picture.EncodePng(&error);
        if (png.empty()) {
            quill::Log::Error("--screenshot: no picture of the screen for \"" + shot.path + "\"" +
                              (error.empty() ? std::string() : ": " + error));
            ++m_failed;
            continue;
        }
        // A test or a person watching for the file never sees half of it.
        if (!quill::AtomicFile::Replace(shot.path, png, error)) {
            quill::Log::Error("--screenshot: \"" + shot.path + "\" couldn't be written: " + error);
            ++m_failed;
            continue;
        }
        ++m_taken;
        quill::Log::Info("screenshot " + std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()) +
                         " written to \"" + shot.path + "\"");
    }
}

}  // namespace quillbrook
