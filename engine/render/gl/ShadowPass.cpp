#include "engine/render/gl/ShadowPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/gl/GlShaders.h"

namespace quill {
namespace {

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

ShadowPass::~ShadowPass() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_texture) glDeleteTextures(1, &m_texture);
    if (m_program) glDeleteProgram(m_program);
}

bool ShadowPass::Init(std::string& error) {
    m_program = LinkShaders(kDepthVertex, kDepthFragment, error);
    if (!m_program) return false;
    m_modelLocation = glGetUniformLocation(m_program, "uModel");
    m_viewProjLocation = glGetUniformLocation(m_program, "uLightViewProj");

    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared on sampling, filtered: each look-up is already a 2 x 2 blend of lit and shadowed texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float lit[4] = {1, 1, 1, 1};  // outside the map nothing is shadowed
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, lit);

    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) error = "the shadow map's framebuffer is incomplete";
    return complete;
}

Mat4 ShadowPass::LightMatrix(const Mat4& cameraViewProj, float near, float far, Vec3 sunDirection, float distance,
                             int size) {
    // The camera's view cut off at `distance`: its eight corners, then the sphere around them.
    const Mat4 inverse = glm::inverse(cameraViewProj);
    const float cut = far > near ? std::clamp((distance - near) / (far - near), 0.0f, 1.0f) : 1.0f;
    std::array<Vec3, 8> corners;
    Vec3 center(0.0f);
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f;
        Vec4 a = inverse * Vec4(x, y, -1.0f, 1.0f), b = inverse * Vec4(x, y, 1.0f, 1.0f);
        const Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
        corners[static_cast<size_t>(i)] = pa;
        corners[static_cast<size_t>(i + 4)] = pa + (pb - pa) * cut;
    }
    for (const Vec3& c : corners) center += c / 8.0f;
    float radius = 0.0f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    // Up to whole half metres: the corners' rounding noise (the far plane is far) never changes the picture's scale.
    radius = std::ceil(std::max(radius, 1.0f) * 2.0f) / 2.0f;

    Vec3 dir = glm::length(sunDirection) > 1e-6f ? glm::normalize(sunDirection) : Vec3(0, -1, 0);
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // A pure rotation, so a texel covers the same patch of the world wherever the camera is.
    const Mat4 view = glm::lookAtLH(Vec3(0.0f), dir, up);
    Vec3 c = Vec3(view * Vec4(center, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(size);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Casters up to another view's depth towards the light still throw their shadow in.
    const Mat4 projection = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                            c.z - radius - 2.0f * distance, c.z + radius);
    return projection * view;
}

void ShadowPass::Begin(const Mat4& lightViewProj) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, kSize, kSize);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Depth pushed back by the surface's slope: lit faces don't shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(m_program);
    glUniformMatrix4fv(m_viewProjLocation, 1, GL_FALSE, &lightViewProj[0][0]);
}

void ShadowPass::Draw(unsigned vertexArray, const Mat4& model, int first, int count) {
    glUniformMatrix4fv(m_modelLocation, 1, GL_FALSE, &model[0][0]);
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
}

void ShadowPass::End() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

}  // namespace quill
