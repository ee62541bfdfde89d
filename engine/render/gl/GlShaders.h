// Builds a GL program from the sources of its vertex and fragment shaders, for every pass of the GL renderer.
// Expects an OpenGL 3.3 core context current on the calling thread.
#pragma once

#include <string>

namespace quill {

// The linked program, or 0 with `error` holding the compiler's or the linker's log (nothing is left behind).
unsigned LinkShaders(const std::string& vertex, const std::string& fragment, std::string& error);

}  // namespace quill
