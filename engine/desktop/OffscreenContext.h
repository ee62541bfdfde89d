// An OpenGL 3.3 core context without a window or display (EGL on Mesa's surfaceless platform, software
// rasteriser), so a headless run draws its screenshots with the window's renderer. Expects Mesa's EGL driver.
#pragma once

#include <memory>
#include <string>

namespace quill {

class Runtime;

class OffscreenContext {
public:
    // Makes the context current on the calling thread; nullptr with `error` naming what is missing.
    static std::unique_ptr<OffscreenContext> Open(std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Gives `runtime` the OpenGL renderer, drawing at the runtime's screen size; false with `error` when the
    // renderer can't be built in this context.
    bool Attach(Runtime& runtime, std::string& error);
    // Takes the renderer back out of the runtime (before the runtime or this context goes).
    void Detach();

private:
    struct Handles;
    OffscreenContext();
    std::unique_ptr<Handles> m_handles;
    Runtime* m_runtime = nullptr;
};

}  // namespace quill
