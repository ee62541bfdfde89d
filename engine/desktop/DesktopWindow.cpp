/*
 * Opens one SDL window with an OpenGL context and turns SDL's event queue into game input, suspend
 * and resume notices, and size changes. Opening sets hints and context attributes first, then
 * makes the window, the context and the swap interval in that order, and ends by measuring the
 * window. After that, each pump drains the queue into a few flags and settles the suspend state
 * once at the end. The measured size is shared with the input translator, so pointer positions
 * follow a resize.
 */
#include "engine/desktop/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/desktop/GlLibraryPin.h"
#include "engine/input/InputState.h"

namespace quill {


struct DesktopWindow::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The context goes before its window, and both before the video subsystem they live in. Either
    // may still be null, because a failed opening releases its partial work through this
    // destructor.
    ~Handles() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const Options& o, std::string& error) {
    // The game pauses itself when it loses focus; SDL must not also minimise a full-screen window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Touches arrive as touches, the mouse as the mouse: neither is made up from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A failure here returns before any Handles exists, so SDL_QuitSubSystem only ever answers an
    // initialisation that succeeded.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("the window system could not start: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->m_handles = std::make_unique<Handles>();

    int width = std::max(1, o.width), height = std::max(1, o.height);
    SDL_Rect usable;
    // The scale is capped at 1, so a window is shrunk but never enlarged. For example, 540x960 on
    // a usable area of 1920x1000 gives 1000 * 0.9 / 960 = 0.9375, hence 506x900.
    if (o.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the window's frame.
        const double s = std::min({1.0, usable.w * 0.95 / width, usable.h * 0.9 / height});
        width = std::max(1, static_cast<int>(width * s));
        height = std::max(1, static_cast<int>(height * s));
    }
    // SDL reads these attributes while creating the window and the context, so setting them later
    // would have no effect on either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A frame shown at its own size is drawn straight into the window, so the window has a depth buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->m_handles->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                            height, flags);
    if (!w->m_handles->window) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    w->m_handles->context = SDL_GL_CreateContext(w->m_handles->window);
    if (!w->m_handles->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval set below applies to the current context, so this has to come first.
    SDL_GL_MakeCurrent(w->m_handles->window, w->m_handles->context);
    PinLoadedGlLibraries();
    // Adaptive vsync first, then plain vsync; without either the loop's own pacing holds the frame rate.
    if (o.vsync) w->m_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else SDL_GL_SetSwapInterval(0);

    float ddpi = 0.0f;
    // A negative index means SDL could not place the window on a display; the first display is
    // asked instead. If no usable density comes back, m_dpi keeps its 0.
    int display = SDL_GetWindowDisplayIndex(w->m_handles->window);
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) == 0 && std::isfinite(ddpi) && ddpi > 0.0f)
        w->m_dpi = ddpi;
    // Fills in the pixel size and the input scaling before the first event. No resize handler can
    // be set yet, so nothing is called back.
    w->RefreshSize();
    return w;
}

// Defined here because Handles is a complete type only in this file, which unique_ptr needs to
// delete it.
DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::RefreshSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(m_handles->window, &pw, &ph);
    SDL_GetWindowSize(m_handles->window, &ww, &wh);
    if (pw <= 0 || ph <= 0) return;  // minimised windows may report nothing
    // Passed on even when the pixel size is unchanged, since the size in window points can change
    // by itself and pointer scaling depends on both.
    m_input.SetWindowSize(ww, wh, pw, ph);
    const bool changed = pw != m_pixelWidth || ph != m_pixelHeight;
    m_pixelWidth = pw;
    m_pixelHeight = ph;
    // One resize can arrive as both SIZE_CHANGED and RESIZED; the second finds the same size and
    // does not call the handler again.
    if (changed && m_onResize) m_onResize(pw, ph);
}

void DesktopWindow::SetSuspended(bool suspended, Runtime& runtime) {
    // Only a change of state queues anything, so suspends and resumes strictly alternate.
    if (suspended == m_suspended) return;
    m_suspended = suspended;
    if (suspended) runtime.QueueAppSuspend();
    else runtime.QueueAppResume();
}

void DesktopWindow::PumpEvents(Runtime& runtime, InputState& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            m_closeRequested = true;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: m_minimised = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: m_minimised = false; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: m_focusLost = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: m_focusLost = false; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: RefreshSize(); m_redraw = true; break;
                case SDL_WINDOWEVENT_EXPOSED: m_redraw = true; break;
                case SDL_WINDOWEVENT_CLOSE: m_closeRequested = true; break;
                default: break;
            }
            continue;
        }
        // Pressing while suspended (an unfocused window clicked) first brings the game back.
        if (m_suspended) continue;
        m_input.Handle(e, input);
    }
    // Decided once the queue is empty, so focus lost and regained within one pump queues nothing.
    // It also means the click that refocuses the window is still dropped when it comes in the same
    // batch as the focus event.
    SetSuspended(m_suspendsApp && (m_minimised || m_focusLost), runtime);
}

// With a null event SDL leaves the arrival in the queue, so the next PumpEvents still handles it.
void DesktopWindow::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, std::max(0, milliseconds)); }

void DesktopWindow::Swap() { SDL_GL_SwapWindow(m_handles->window); }

bool DesktopWindow::TakeRedrawRequest() {
    bool r = m_redraw;
    m_redraw = false;
    return r;
}

}  // namespace quill
