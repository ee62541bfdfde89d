/*
 * Makes an OpenGL context through EGL with no surface behind it and lends its renderer to a
 * runtime. Opening checks each EGL ability before relying on it and stops at the first one
 * lacking, with a message that says which. Attaching wraps the renderer so that drawing waits
 * until pixels are read, then hands it to the render system. The runtime is remembered only after
 * that hand-over is certain, which is how detaching knows whether there is anything to take back.
 */
#include "engine/desktop/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>

#include "engine/desktop/GlLibraryPin.h"
#include "engine/render/DrawOnReadBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace quill {
namespace {

// Matches whole names in a space-separated list, since a plain substring search would also accept
// a longer name that merely starts or ends with the wanted one. A null list, which EGL returns
// when the query fails, counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

struct OffscreenContext::Handles {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // The context is released from the thread before being destroyed, because EGL only defers the
    // destruction of one that is still current. Without a display there is nothing to undo.
    ~Handles() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
    }
};

OffscreenContext::OffscreenContext() : m_handles(std::make_unique<Handles>()) {}

// The body runs before m_handles is destroyed, so the renderer leaves the runtime while its
// context still exists.
OffscreenContext::~OffscreenContext() { Detach(); }

std::unique_ptr<OffscreenContext> OffscreenContext::Open(std::string& error) {
    // The software rasteriser draws the same picture on every machine, GPU or not (a setting the user made is
    // kept).
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // Asking without a display yields the client extensions, which must be known before a platform
    // display can be requested.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "no off-screen OpenGL: EGL offers no surfaceless platform (Mesa's EGL driver, Debian package "
                "libegl-mesa0, is missing or not found)";
        return nullptr;
    }
    // An extension's entry point need not be exported by the library, so it is looked up at run
    // time.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "no off-screen OpenGL: EGL lacks eglGetPlatformDisplayEXT";
        return nullptr;
    }
    std::unique_ptr<OffscreenContext> c(new OffscreenContext());
    Handles& h = *c->m_handles;
    h.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (h.display == EGL_NO_DISPLAY || !eglInitialize(h.display, &major, &minor)) {
        // Clearing the display keeps ~Handles from terminating one that never initialised.
        h.display = EGL_NO_DISPLAY;
        error = "no off-screen OpenGL: the surfaceless EGL display does not initialise";
        return nullptr;
    }
    // The API has to be bound before eglCreateContext, because EGL otherwise creates OpenGL ES
    // contexts by default.
    if (!HasExtension(eglQueryString(h.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") ||
        !eglBindAPI(EGL_OPENGL_API)) {
        error = "no off-screen OpenGL: the EGL display can't make desktop OpenGL current without a surface";
        return nullptr;
    }
    // No window surface: any surface type will do (the frames are drawn into the renderer's own target).
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                       EGL_BLUE_SIZE,       8,              EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count is checked as well.
    if (!eglChooseConfig(h.display, configAttributes, &config, 1, &configs) || configs < 1) {
        error = "no off-screen OpenGL: EGL has no 8-bit RGBA OpenGL configuration";
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    h.context = eglCreateContext(h.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (h.context == EGL_NO_CONTEXT) {
        error = "no off-screen OpenGL: EGL can't create an OpenGL 3.3 core context";
        return nullptr;
    }
    // The binding belongs to the calling thread, so the renderer must be built and used on this
    // same thread.
    if (!eglMakeCurrent(h.display, EGL_NO_SURFACE, EGL_NO_SURFACE, h.context)) {
        error = "no off-screen OpenGL: the context can't be made current without a surface";
        return nullptr;
    }
    PinLoadedGlLibraries();
    return c;
}

bool OffscreenContext::Attach(Runtime& runtime, std::string& error) {
    // Any earlier attachment ends first, so after a failure below this object is attached to no
    // runtime.
    Detach();
    std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(error);
    if (!backend) return false;
    // There is no window to copy the frames to: they stay in the renderer's own target, read back for pictures.
    backend->SetNoWindow();
    // When there is no render system the new backend is freed on return, and m_runtime stays null,
    // leaving Detach nothing to do.
    RenderSystem* render = RenderSystem::Of(runtime);
    if (!render) {
        error = "the run has no render module";
        return false;
    }
    m_runtime = &runtime;
    // Only the frames whose pixels are read (the screenshots) are drawn: software GL makes every other one dear.
    render->SetBackend(std::make_unique<DrawOnReadBackend>(std::move(backend)));
    return true;
}

void OffscreenContext::Detach() {
    // Makes repeated calls harmless, including the one from the destructor after an explicit
    // Detach.
    if (!m_runtime) return;
    if (RenderSystem* render = RenderSystem::Of(*m_runtime)) render->SetBackend(nullptr);
    m_runtime = nullptr;
}

}  // namespace quill
