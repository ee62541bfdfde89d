// A game run in the desktop window: the window and its OpenGL renderer plugged into a runtime, the stand-in ad
// layer's overlay on top, sound through the output device heard from the active camera, and the real-time frame
// loop (a 60 fps target, paused while the window is minimised or unfocused, following resizes). Or a run watched
// in the window: a headless runtime's fixed steps paced by a PlaybackControl, drawn and shown, untouched by the
// window (its screen, input, focus and ads stay the simulation's).
// Expects Application::SetHeadless(false) before a real-time runtime is made, and the runtime to outlive Detach().
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/desktop/DesktopWindow.h"

namespace quill {

class DesktopAdOverlay;
class GlRenderBackend;
class PlaybackControl;
class Runtime;

class DesktopSession {
public:
    // Where the time of a frame went, for benchmarks.
    struct FrameTiming {
        double frameSeconds = 0.0;   // the whole frame, the loop's pacing excluded
        double renderSeconds = 0.0;  // drawing and showing the frame (a vsync wait included)
        double logicSeconds() const { return frameSeconds > renderSeconds ? frameSeconds - renderSeconds : 0.0; }
    };

    // Opens the window (nullptr with `error` when there is no display, no OpenGL 3.3 or no renderer).
    static std::unique_ptr<DesktopSession> Open(const DesktopWindow::Options& options, std::string& error);
    ~DesktopSession();

    // Sets the screen to the window's drawable size (with the display's density, or `fallbackDpi` when it
    // reports none), installs the renderer, the overlay and the input into `runtime`.
    void Attach(Runtime& runtime, float fallbackDpi);
    // For watching a deterministic run: installs the renderer into `runtime` and leaves everything else as the
    // runtime has it. The screen keeps its size (the frame is scaled to fit the window), the window never
    // suspends the game, and no input of the window reaches it: key presses go to `control`, the rest is
    // dropped. The overlay shows the control's state. `control` must outlive Detach().
    void AttachPlayback(Runtime& runtime, PlaybackControl& control);
    // Gives the runtime back its headless renderer; done by the destructor too.
    void Detach();

    // Runs frames in real time until `finished()` is true after a frame or the window is closed.
    // `target`: frames per second to aim for (0: the runtime's target frame rate, else 60).
    void Run(const std::function<bool()>& finished, int target = 0);
    // One pass of the loop: events, then (unless paused) one frame of `dt` real seconds shown in the window.
    // Returns whether a frame was run.
    bool Frame(double dt);

    // The watched run's loop: drawn frames paced at the display (60 a second where there is no vsync), each
    // running the steps of `dt` the control gives it for the real time that passed, until `finished()` is true
    // before a step, the control's end is asked for or the window is closed.
    // `mustDraw()`: the step about to run must be drawn, without the overlay (a screenshot is due).
    void RunPlayback(double dt, const std::function<bool()>& finished, const std::function<bool()>& mustDraw);
    // One drawn frame of it after `realSeconds`: events, the steps (only the last one drawn, or one that must
    // be), shown. A paused frame runs none and draws the last one again when the overlay changed. Returns
    // the steps run; stops early when `finished()` (set `ended`).
    int PlaybackFrame(double realSeconds, double dt, const std::function<bool()>& finished,
                      const std::function<bool()>& mustDraw, bool& ended);

    DesktopWindow& Window() { return *m_window; }
    DesktopAdOverlay& AdOverlay() { return *m_overlay; }
    GlRenderBackend* Renderer() const { return m_backend; }
    const FrameTiming& LastFrame() const { return m_lastTiming; }
    std::string Describe() const;

private:
    class GatedBackend;
    DesktopSession() = default;
    // Builds the renderer and puts it into `runtime`; false (logged) when it can't be built.
    bool InstallRenderer(Runtime& runtime);

    std::unique_ptr<DesktopWindow> m_window;
    std::shared_ptr<DesktopAdOverlay> m_overlay;
    Runtime* m_runtime = nullptr;
    GlRenderBackend* m_backend = nullptr;  // owned by the runtime's render system while attached
    GatedBackend* m_gate = nullptr;        // the same, as the render system sees it
    PlaybackControl* m_control = nullptr;  // a watched run's controls
    bool m_cleanFrame = false;             // this frame is drawn without the playback overlay
    std::string m_context;
    FrameTiming m_lastTiming;
    bool m_suspendShown = false;  // the frame that delivers a suspend notification has run
};

}  // namespace quill
