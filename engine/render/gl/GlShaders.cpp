/*
 * Turns GLSL sources into a linked program. Compiling and linking both end in Built, which checks
 * the status and, on failure, saves the log and deletes the object, so a caller gets 0 and no GL
 * object is left over.
 */
#include "engine/render/gl/GlShaders.h"

#include <epoxy/gl.h>

namespace quill {
namespace {

// Whether a shader compiled (or a program linked); if not, `error` gets its log and the object is deleted.
bool Built(GLuint object, bool isProgram, std::string& error) {
    GLint ok = 0;
    if (isProgram) glGetProgramiv(object, GL_LINK_STATUS, &ok);
    else glGetShaderiv(object, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    // Room for 2047 characters and the closing null; GL cuts a longer log to fit.
    char log[2048] = {};
    if (isProgram) glGetProgramInfoLog(object, sizeof log, nullptr, log);
    else glGetShaderInfoLog(object, sizeof log, nullptr, log);
    error = std::string(isProgram ? "shader link failed: " : "shader compile failed: ") + log;
    if (isProgram) glDeleteProgram(object);
    else glDeleteShader(object);
    return false;
}

GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return Built(shader, false, error) ? shader : 0;
}

}  // namespace

unsigned LinkShaders(const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // This one compiled, so Built did not delete it.
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; they go with the program, even
    // when Built deletes it after a failed link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return Built(program, true, error) ? program : 0;
}

}  // namespace quill
