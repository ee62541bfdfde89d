// The sun's shadow map: one depth picture of what casts shadows, seen along the light over the part of the level
// the camera sees, snapped to whole texels so shadow edges hold still while the camera moves.
// Expects an OpenGL 3.3 core context current on the calling thread for its whole life (LightMatrix needs none).
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace quill {

class ShadowPass {
public:
    static constexpr int kSize = 1024;
    // How far from the camera shadows are drawn.
    static constexpr float kDistance = 40.0f;

    ShadowPass() = default;
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;
    ~ShadowPass();

    // Builds the depth program, texture and framebuffer; false with `error` when the context can't.
    bool Init(std::string& error);

    // The light's view-projection covering the camera's view (its `cameraViewProj`, `near` and `far` planes) up to
    // `distance`, for light travelling along `sunDirection`, on a map `size` texels wide. Stable under the
    // camera's turning (the covered sphere keeps its radius) and moving (the picture moves by whole texels).
    static Mat4 LightMatrix(const Mat4& cameraViewProj, float near, float far, Vec3 sunDirection, float distance,
                            int size);

    // Starts drawing casters into the map (binds its framebuffer and program, clears it).
    void Begin(const Mat4& lightViewProj);
    // Draws `count` indices from `first` of a mesh's vertex array (positions on attribute 0) placed by `model`.
    void Draw(unsigned vertexArray, const Mat4& model, int first, int count);
    // Leaves the map ready to be sampled; the caller binds its own framebuffer again.
    void End();

    unsigned DepthTexture() const { return m_texture; }

private:
    unsigned m_program = 0;
    unsigned m_texture = 0;
    unsigned m_framebuffer = 0;
    int m_modelLocation = -1;
    int m_viewProjLocation = -1;
};

}  // namespace quill
