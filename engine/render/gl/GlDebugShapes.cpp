/*
 * Streams one batch of coloured triangles per call and draws it twice, split by the depth already
 * in the target. Init must succeed first: it links the program and records the vertex layout that
 * Draw relies on. Draw then has the shapes turned into triangles for the given eye, uploads them,
 * and runs the hidden pass before the visible one, handing back most of the GL state it changed.
 */
#include "engine/render/gl/GlDebugShapes.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/gl/GlShaders.h"

namespace quill {
namespace {

// Positions arrive in world space, so there is no model matrix.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// uAlpha differs per pass: a vertex alpha of 0.8 stays 0.8 where visible and becomes 0.8 * 0.35 =
// 0.28 where hidden.
const char* kFragment = R"(#version 330 core
in vec4 vColor;
uniform float uAlpha;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * uAlpha); }
)";

}  // namespace

GlDebugShapes::~GlDebugShapes() {
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_program) glDeleteProgram(m_program);
}

bool GlDebugShapes::Init(std::string& error) {
    m_program = LinkShaders(kVertex, kFragment, error);
    if (!m_program) return false;
    m_viewProjLocation = glGetUniformLocation(m_program, "uViewProj");
    m_alphaLocation = glGetUniformLocation(m_program, "uAlpha");
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    GLint vaoBefore = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vaoBefore);
    glBindVertexArray(m_vao);
    // Must be bound before the pointer calls below, since each stores the current array buffer in
    // the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const GLsizei stride = sizeof(DebugShapes::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DebugShapes::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DebugShapes::Vertex, color)));
    glBindVertexArray(static_cast<GLuint>(vaoBefore));
    return glGetError() == GL_NO_ERROR;
}

int GlDebugShapes::Draw(const DebugShapes& shapes, const Mat4& viewProj, Vec3 eye) {
    if (!m_program || shapes.Empty()) return 0;
    m_vertices.clear();
    shapes.AppendTriangles(eye, m_vertices);
    if (m_vertices.empty()) return 0;

    GLint programBefore = 0, vaoBefore = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vaoBefore);
    const GLboolean blendBefore = glIsEnabled(GL_BLEND);
    GLboolean depthWriteBefore = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteBefore);

    glUseProgram(m_program);
    glUniformMatrix4fv(m_viewProjLocation, 1, GL_FALSE, &viewProj[0][0]);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // A fresh store each frame: the draw of the last frame may still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(DebugShapes::Vertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    // Markers lie on the ground they mark: pulled towards the eye so they win over it. What stands in front of
    // them (the character over its own footholds, a wall) lets them show through faintly.
    glEnable(GL_DEPTH_TEST);
    // With depth left untouched, both passes test against the scene alone and shapes never hide
    // one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GLsizei count = static_cast<GLsizei>(m_vertices.size());
    // GREATER and LEQUAL are exact opposites, so a fragment passes just one of them and is never
    // blended twice.
    glDepthFunc(GL_GREATER);
    glUniform1f(m_alphaLocation, kHiddenAlpha);
    glDrawArrays(GL_TRIANGLES, 0, count);
    // This pass stays last: the depth function isn't restored, and DrawCamera's see-through draws
    // afterwards rely on LEQUAL.
    glDepthFunc(GL_LEQUAL);
    glUniform1f(m_alphaLocation, 1.0f);
    glDrawArrays(GL_TRIANGLES, 0, count);

    glDisable(GL_POLYGON_OFFSET_FILL);
    if (!blendBefore) glDisable(GL_BLEND);
    glDepthMask(depthWriteBefore);
    glBindVertexArray(static_cast<GLuint>(vaoBefore));
    glUseProgram(static_cast<GLuint>(programBefore));
    // One call per pass; DrawCamera adds this to its count.
    return 2;
}

}  // namespace quill
