// Keeps the OpenGL libraries a context has loaded in the process until it exits. Expects to be called once a
// context (a window's or an off-screen one) has been made, so that the driver is loaded.
#pragma once

namespace quill {

// The dispatch libraries, the vendor libraries (GL and EGL), the driver and what it brought are marked never to be
// unloaded. Windowing and EGL unload them when their last context goes; the driver's allocations still alive then
// could no longer be told apart by a leak checker ("<unknown module>"), and a second context would load the whole
// driver again.
void PinLoadedGlLibraries();

}  // namespace quill
