// Draws a frame's debug shapes into the current target with a small program of its own: the shapes' triangles
// blended by their alpha over what was drawn before them, faintly where that stands in front, never writing depth.
// Expects an OpenGL 3.3 core context current on the calling thread for its whole life.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DebugShapes.h"

namespace quill {

class GlDebugShapes {
public:
    // How strongly the parts hidden behind what was drawn before show through.
    static constexpr float kHiddenAlpha = 0.35f;

    GlDebugShapes() = default;
    GlDebugShapes(const GlDebugShapes&) = delete;
    GlDebugShapes& operator=(const GlDebugShapes&) = delete;
    ~GlDebugShapes();

    // Builds the program and the vertex buffer; false with `error` when the context can't.
    bool Init(std::string& error);
    // Draws `shapes` as seen through `viewProj` from `eye`; the program and vertex array bound before are bound
    // again after. Returns the draw calls issued (none without shapes or before a successful Init).
    int Draw(const DebugShapes& shapes, const Mat4& viewProj, Vec3 eye);

private:
    unsigned m_program = 0;
    unsigned m_vao = 0;
    unsigned m_vbo = 0;
    int m_viewProjLocation = -1;
    int m_alphaLocation = -1;
    std::vector<DebugShapes::Vertex> m_vertices;  // reused: a frame allocates nothing once warm
};

}  // namespace quill
