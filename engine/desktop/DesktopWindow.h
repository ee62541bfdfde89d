// The desktop window: an SDL2 window with an OpenGL 3.3 core context (vsync where the driver offers it), its
// events turned into input, app suspend/resume notifications (minimised or unfocused) and screen size changes.
// Expects to be the only SDL2 window of the process, used from the thread that opened it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/desktop/SdlInput.h"

namespace quill {

class InputState;
class Runtime;

class DesktopWindow {
public:
    struct Options {
        std::string title = "Quillbrook";
        // The wanted drawable size; shrunk (keeping its proportions) to fit the display when `fitToDisplay`.
        int width = 540;
        int height = 960;
        bool fitToDisplay = true;
        bool resizable = true;
        bool vsync = true;
        bool hidden = false;  // tests and benchmarks off a visible display
    };

    // nullptr with `error` when SDL2, the window or the OpenGL 3.3 context can't be had.
    static std::unique_ptr<DesktopWindow> Open(const Options& options, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Handles every waiting event: input goes to `input` (through SdlInput and its interceptor), minimising or
    // losing focus queues an app suspend on `runtime` and coming back a resume, a new size calls `onResize`.
    void PumpEvents(Runtime& runtime, InputState& input);
    // Sleeps until an event arrives or `milliseconds` pass (while frames are paused).
    void WaitForEvent(int milliseconds);
    // Shows the frame drawn into the window's back buffer.
    void Swap();

    int PixelWidth() const { return m_pixelWidth; }
    int PixelHeight() const { return m_pixelHeight; }
    // The display's density as SDL reports it; 0 when it reports none.
    float Dpi() const { return m_dpi; }
    bool VsyncOn() const { return m_vsync; }
    // Minimised or without focus: the game is suspended and frames pause.
    bool Suspended() const { return m_suspended; }
    bool CloseRequested() const { return m_closeRequested; }
    // Whether the window must be drawn again (exposed while paused).
    bool TakeRedrawRequest();

    SdlInput& Input() { return m_input; }
    // Whether minimising or unfocusing the window suspends the game (on by default). Off for a run whose
    // simulation must not depend on the window: the window then never suspends, and input is not held back.
    void SetSuspendsApp(bool suspends) { m_suspendsApp = suspends; }
    void SetResizeHandler(std::function<void(int pixelWidth, int pixelHeight)> handler) { m_onResize = std::move(handler); }

private:
    DesktopWindow() = default;
    void RefreshSize();
    void SetSuspended(bool suspended, Runtime& runtime);

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    SdlInput m_input;
    std::function<void(int, int)> m_onResize;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    float m_dpi = 0.0f;
    bool m_vsync = false;
    bool m_minimised = false;
    bool m_focusLost = false;
    bool m_suspended = false;
    bool m_suspendsApp = true;
    bool m_closeRequested = false;
    bool m_redraw = false;
};

}  // namespace quill
